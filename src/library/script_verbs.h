#pragma once
// What the library does to a script beside playing it: rename, copy and delete, with the tasks
// and chains that name the script following, and the current script following too.
#include <optional>
#include <string>
#include <vector>

namespace qzr {

class Chains;
class CurrentScript;
class Platform;
class ScriptStatusView;
class TaskList;
struct ProgramState;

// Which tasks and chains name a script.
struct ScriptUsers {
  int tasks = 0;  // task sections of that name
  std::vector<std::string> chains;
};

class ScriptVerbs {
 public:
  // tasks: refreshed after a rename or delete, which change btask.ini; chains: asked to follow
  // them. status: where the current script shows when a verb changes it.
  ScriptVerbs(Platform& platform, ProgramState& state, TaskList& tasks, Chains& chains, CurrentScript& current,
              ScriptStatusView& status);

  // Each returns why it was refused, or nothing when it was done. A refusal changes nothing.
  // Renaming moves the file; every task section of the old name is renamed in place in one
  // write, the chains' steps follow (a chain file that cannot be written is said on a box, the
  // rename stands), and the current script keeps being current.
  std::optional<std::string> rename(const std::string& from, const std::string& to);
  // A copy under a new name; without replace an existing name is refused, for the caller to
  // ask about.
  std::optional<std::string> copy(const std::string& from, const std::string& to, bool replace);
  // A script of that name is there, in whatever case of its letters.
  bool taken(const std::string& name);

  ScriptUsers users_of(const std::string& name);
  // The delete question, naming the tasks and chains that go with the script.
  std::string delete_question(const std::string& name);
  // After a yes: the file to the Recycle Bin, its tasks removed, its steps out of the chains (as
  // with a rename, a chain file not written is said), and the scratch recording current in its
  // place when it was current.
  std::optional<std::string> remove(const std::string& name);

 private:
  void refresh_tasks();

  Platform& platform_;
  ProgramState& state_;
  TaskList& tasks_;
  Chains& chains_;
  CurrentScript& current_;
  ScriptStatusView& status_;
};

}  // namespace qzr
