#pragma once
// The settings tab's shell buttons: the desktop shortcut, the help file, the script folder.

#include <string>

namespace qzr {

class FileSystem;
class Messages;
class Shell;

// A shortcut to QZR.exe in the program's folder (app_path), on the current user's desktop;
// replaced when it exists.
void createlnk(Shell& shell, const std::string& app_path);
// The help file beside the program, by a path the viewer can take (help_path.h); the message
// line says so when there is none. A missing file still goes to the shell without a word.
void open_help(Shell& shell, FileSystem& files, Messages& messages, const std::string& app_path);
// Makes jb_rec first when no script was saved yet, as a save would, so that the shell has a
// folder to open.
void open_script_folder(Shell& shell, FileSystem& files, const std::string& app_path);

}  // namespace qzr
