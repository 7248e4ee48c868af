#pragma once
// The task list: the names of btask.ini's tasks in file order, which the watcher sweeps and the
// main window's hidden list box shows. Whoever writes btask.ini refreshes it; a task's keys are
// not held here (the watcher reads them at every tick).
#include <string>
#include <utility>
#include <vector>

namespace qzr {

class IniFile;

// What shows the list (the main window's hidden list box).
class TaskListView {
 public:
  virtual void show_tasks(const std::vector<std::string>& names) = 0;

 protected:
  ~TaskListView() = default;
};

class TaskList {
 public:
  explicit TaskList(TaskListView* view = nullptr) : view_(view) {}
  // A list of these names without a file behind them, shown nowhere.
  explicit TaskList(std::vector<std::string> names) : names_(std::move(names)) {}

  // Reads the names from the task file again, and shows them.
  void refresh(IniFile& tasks);

  int size() const { return static_cast<int>(names_.size()); }
  const std::string& name(int index) const { return names_[static_cast<size_t>(index)]; }
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::vector<std::string> names_;
  TaskListView* view_ = nullptr;
};

}  // namespace qzr
