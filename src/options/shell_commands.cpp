/*
 * Builds the paths for the shell buttons from the program's folder and hands them to the shell,
 * which does the creating and opening.
 */
#include "options/shell_commands.h"

#include "core/errors.h"
#include "options/help_path.h"
#include "options/options_texts.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "script/script_paths.h"
#include "state/messages.h"

namespace qzr {

namespace t = options_texts;

void createlnk(Shell& shell, const std::string& app_path) {
  std::optional<std::string> desktop = shell.desktop_folder();
  // Without a desktop folder there is no place for the shortcut, so this throws before anything is
  // created.
  if (!desktop) throw AppError(t::kNoDesktop);
  shell.create_shortcut(*desktop + "\\" + t::kShortcutName, app_path + t::kProgramFile, app_path);
}

void open_help(Shell& shell, FileSystem& files, Messages& messages, const std::string& app_path) {
  if (auto path = help_viewer_path(shell, files, app_path + t::kHelpFile))
    shell.open(*path);
  else
    messages.say(t::kHelpUnreachable);
}

void open_script_folder(Shell& shell, FileSystem& files, const std::string& app_path) {
  const std::string folder = script_folder_path(app_path);
  // An existing folder is left alone, so repeated clicks just open it.
  if (!files.is_directory(folder)) files.create_directory(folder);
  shell.open(folder);
}

}  // namespace qzr
