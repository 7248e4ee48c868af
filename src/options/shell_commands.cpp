#include "options/shell_commands.h"

#include "core/errors.h"
#include "options/options_texts.h"
#include "platform/shell.h"
#include "script/script_paths.h"

namespace qzr {

namespace t = options_texts;

void createlnk(Shell& shell, const std::string& app_path) {
  std::optional<std::string> desktop = shell.desktop_folder();
  if (!desktop) throw AppError(t::kNoDesktop);
  shell.create_shortcut(*desktop + "\\" + t::kShortcutName, app_path + t::kProgramFile, app_path);
}

void open_help(Shell& shell, const std::string& app_path) { shell.open(app_path + t::kHelpFile); }

void open_script_folder(Shell& shell, const std::string& app_path) { shell.open(script_folder_path(app_path)); }

}  // namespace qzr
