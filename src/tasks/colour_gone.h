#pragma once
// The watcher's memory for the tasks that play when their colour goes: which of them saw their
// colour at a tick looked at, and under which condition (point, colour, tolerance, area).
#include <string>
#include <map>

namespace qzr {

struct TaskEntry;

class ColourGone {
 public:
  // This look at the task: true when its colour, seen at an earlier look under the same
  // condition, shows no more. A changed condition starts over, as a new task would.
  bool gone(const std::string& name, const TaskEntry& task, bool shown);
  // The task played: it waits for its colour to come back before it can play again.
  void played(const std::string& name) { seen_.erase(name); }
  // The watcher starts or stops: nothing seen yet.
  void forget() { seen_.clear(); }

 private:
  // By task name: the condition under which the colour was seen.
  std::map<std::string, std::string> seen_;
};

}  // namespace qzr
