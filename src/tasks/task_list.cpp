#include "tasks/task_list.h"

#include "tasks/task_format.h"

namespace qzr {

void TaskList::refresh(IniFile& tasks) {
  names_ = read_task_names(tasks);
  if (view_) view_->show_tasks(names_);
}

}  // namespace qzr
