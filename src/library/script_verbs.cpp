#include "library/script_verbs.h"

#include "ini/ini_file.h"
#include "library/chains.h"
#include "library/library_tab_texts.h"
#include "outside/shortcuts.h"
#include "platform/platform.h"
#include "script/current_script.h"
#include "script/script_library.h"
#include "script/script_paths.h"
#include "state/program_state.h"
#include "tasks/task_format.h"
#include "tasks/task_images.h"
#include "tasks/task_list.h"

namespace qzr {

namespace t = library_tab_texts;

ScriptVerbs::ScriptVerbs(Platform& platform, ProgramState& state, TaskList& tasks, Chains& chains,
                         CurrentScript& current, ScriptStatusView& status)
    : platform_(platform),
      state_(state),
      tasks_(tasks),
      chains_(chains),
      current_(current),
      status_(status) {}

// The direct lookup follows the file system's own case rule; the listing then catches a name that
// differs only in ASCII case where that rule tells them apart.
bool ScriptVerbs::taken(const std::string& name) {
  if (platform_.files().exists(named_script_path(state_.app_path, name))) return true;
  for (const std::string& script : list_scripts(platform_.files(), script_folder_path(state_.app_path)))
    if (same_script(script, name)) return true;
  return false;
}

ScriptUsers ScriptVerbs::users_of(const std::string& name) {
  ScriptUsers users;
  if (state_.task_ini)
    for (const std::string& task : read_task_names(*state_.task_ini)) users.tasks += same_script(task, name);
  users.chains = chains_.names_using(name);
  return users;
}

void ScriptVerbs::refresh_tasks() {
  if (state_.task_ini) tasks_.refresh(*state_.task_ini);
}

std::optional<std::string> ScriptVerbs::rename(const std::string& from, const std::string& to) {
  if (auto problem = script_name_problem(to)) return problem;
  if (to == from) return std::nullopt;
  FileSystem& files = platform_.files();
  const std::string source = named_script_path(state_.app_path, from);
  const std::string target = named_script_path(state_.app_path, to);
  // Windows names ignore case: a change of case alone is the script itself, another script
  // in other letters is taken.
  if (!same_script(from, to) && taken(to)) return std::string(t::kNameTaken);
  const ScriptUsers users = users_of(from);
  // Task sections and chain steps must read back as the new name.
  if ((users.tasks > 0 || !users.chains.empty()) && section_name_problem(platform_.codec(), to))
    return std::string(t::kNameNotStorable);
  if (!files.move(source, target)) return std::string(t::kMoveFailed);
  if (users.tasks > 0) {
    try {
      rename_task(*state_.task_ini, from, to);
      // An image task's image is named after its script too.
      rename_task_image(files, state_.app_path, *state_.task_ini, from, to);
    } catch (...) {
      files.move(target, source);
      throw;
    }
  }
  refresh_tasks();
  chains_.script_renamed(from, to);
  if (current_.name() == from) current_.renamed(to, status_);
  follow_shortcut(platform_.shell(), files, state_.app_path, CommandAction::Play, from, to);
  return std::nullopt;
}

// Copying onto the script itself is refused even with replace set, also when only the case
// differs. Tasks, chains and the current script keep pointing at the source.
std::optional<std::string> ScriptVerbs::copy(const std::string& from, const std::string& to, bool replace) {
  if (auto problem = script_name_problem(to)) return problem;
  if (same_script(from, to) || (!replace && taken(to))) return std::string(t::kNameTaken);
  // The last argument is the inverse of replace, so the copy itself also refuses an existing
  // target when replacing was not agreed to.
  if (!platform_.files().copy(named_script_path(state_.app_path, from), named_script_path(state_.app_path, to), !replace))
    return std::string(t::kCopyFailed);
  return std::nullopt;
}

std::string ScriptVerbs::delete_question(const std::string& name) {
  const ScriptUsers users = users_of(name);
  std::string text = std::string(t::kDeleteAsk) + name + t::kDeleteAskEnd;
  if (users.tasks > 0) text += std::string("\r\n") + t::kDeleteTasks + name;
  if (!users.chains.empty()) {
    text += std::string("\r\n") + t::kDeleteChains;
    // The separator goes before every name but the first: chains A and B read "A、B".
    for (size_t i = 0; i < users.chains.size(); ++i) text += (i ? "、" : "") + users.chains[i];
  }
  return text;
}

std::optional<std::string> ScriptVerbs::remove(const std::string& name) {
  if (!platform_.shell().recycle(named_script_path(state_.app_path, name))) return std::string(t::kDeleteFailed);
  if (state_.task_ini) {
    // Each removal is a write of its own; the names of duplicates go one by one.
    for (const std::string& task : read_task_names(*state_.task_ini))
      if (same_script(task, name)) {
        remove_task_image(platform_.files(), state_.app_path, *state_.task_ini, task);
        erase_task(*state_.task_ini, task);
      }
  }
  refresh_tasks();
  chains_.script_removed(name);
  // Never the deleted script's scratch stand-in without a word: the scratch is named.
  if (same_script(current_.name(), name)) current_.make_current("", status_);
  follow_shortcut(platform_.shell(), platform_.files(), state_.app_path, CommandAction::Play, name, std::nullopt);
  return std::nullopt;
}

}  // namespace qzr
