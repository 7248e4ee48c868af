#include "tasks/task_format.h"

#include <utility>

#include "ini/ini_file.h"

namespace qzr {

namespace {

constexpr const char* kXKey = "x";
constexpr const char* kYKey = "y";
constexpr const char* kColourKey = "c";
constexpr const char* kWaitKey = "t";

}  // namespace

TaskEntry read_task(IniFile& tasks, const std::string& name) {
  std::vector<std::string> keys =
      tasks.read_strings(name, {{kXKey, "0"}, {kYKey, "0"}, {kColourKey, "0"}, {kWaitKey, "0"}});
  return {std::move(keys[0]), std::move(keys[1]), std::move(keys[2]), std::move(keys[3])};
}

void write_task(IniFile& tasks, const std::string& name, const TaskEntry& task) {
  // One replace: a kill or a refusal leaves the task as it was or whole, never half written.
  tasks.write_strings(name, {{kXKey, task.x}, {kYKey, task.y}, {kColourKey, task.colour}, {kWaitKey, task.wait}});
}

}  // namespace qzr
