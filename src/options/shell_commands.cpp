#include "options/shell_commands.h"

#include "app/main_window.h"
#include "core/errors.h"
#include "options/options_texts.h"
#include "script/script_paths.h"

namespace qzr {

namespace t = options_texts;

void createlnk(TForm_mainb& main) {
  Shell& shell = main.platform().shell();
  const std::string& app_path = main.state.app_path;
  std::optional<std::string> desktop = shell.desktop_folder();
  if (!desktop) throw AppError(t::kNoDesktop);
  shell.create_shortcut(*desktop + "\\" + t::kShortcutName, app_path + t::kProgramFile, app_path);
}

void open_help(TForm_mainb& main) { main.platform().shell().open(main.state.app_path + t::kHelpFile); }

void open_script_folder(TForm_mainb& main) {
  main.platform().shell().open(script_folder_path(main.state.app_path));
}

}  // namespace qzr
