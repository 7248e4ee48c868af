#include "script/current_script.h"

#include "ini/ini_file.h"
#include "platform/platform.h"
#include "script/script_format.h"
#include "script/script_paths.h"
#include "script/script_status.h"
#include "script/script_texts.h"
#include "state/program_state.h"

namespace qzr {

std::string CurrentScript::shown_name() const { return name_.empty() ? script_texts::kScratchName : name_; }

void CurrentScript::make_current(const std::string& name, ScriptStatusView& status) {
  name_ = name;
  show(status);
}

void CurrentScript::show(ScriptStatusView& status) const {
  status.show_script_name(shown_name());
  // Not looked for first: a file gone since it was chosen is current all the same, with 0 frames.
  const std::string path = name_.empty() ? scratch_script_path(state_.app_path) : named_script_path(state_.app_path, name_);
  IniFile script(platform_.files(), platform_.codec(), path);
  status.show_frame_count(read_frame_count(script).value_or(0));
}

void CurrentScript::renamed(const std::string& to, ScriptStatusView& status) {
  name_ = to;
  status.show_script_name(to);
}

}  // namespace qzr
