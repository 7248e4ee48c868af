#include "tasks/colour_gone.h"

#include "tasks/task_format.h"

namespace qzr {

namespace {

std::string condition(const TaskEntry& task) {
  return task.x + "|" + task.y + "|" + task.colour + "|" + std::to_string(task.tolerance) + "|" +
         std::to_string(task.width) + "|" + std::to_string(task.height) + "|" + task.image + "|" +
         std::to_string(task.share);
}

}  // namespace

bool ColourGone::gone(const std::string& name, const TaskEntry& task, bool shown) {
  if (shown) {
    seen_[name] = condition(task);
    return false;
  }
  const auto it = seen_.find(name);
  if (it == seen_.end()) return false;
  if (it->second != condition(task)) {
    seen_.erase(it);
    return false;
  }
  // The entry stays: a caller that cannot play now gets true again at the next miss.
  return true;
}

}  // namespace qzr
