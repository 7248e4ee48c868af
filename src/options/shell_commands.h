#pragma once
// The settings tab's shell buttons: the desktop shortcut, the help file, the script folder.

#include <string>

namespace qzr {

class Shell;

// A shortcut to QZR.exe in the program's folder (app_path), on the current user's desktop;
// replaced when it exists.
void createlnk(Shell& shell, const std::string& app_path);
void open_help(Shell& shell, const std::string& app_path);
void open_script_folder(Shell& shell, const std::string& app_path);

}  // namespace qzr
