#pragma once
// The desktop shortcuts QZR makes for a script ("播放 a") or a chain ("连续播放 c"): QZR.exe
// with the command that plays it, and QZR's icon. Renaming or removing a script takes its
// shortcut along, but only one that is still ours (its target and arguments as made).
#include <optional>
#include <string>
#include <vector>

#include "outside/command_line.h"

namespace qzr {

class FileSystem;
class Shell;

// "播放 a" or "连续播放 c": the shortcut's name without ".lnk".
std::string shortcut_title(CommandAction action, const std::string& name);
// Arguments as one command line: each quoted when it holds a blank (a name cannot hold a quote
// or a backslash, so nothing else needs escaping).
std::string command_line_text(const std::vector<std::string>& args);
// The command a shortcut of this script or chain runs.
Command shortcut_command(CommandAction action, const std::string& name);

// Makes (or replaces) it on the desktop; AppError when the desktop is unknown or the shell
// refuses.
void make_shortcut(Shell& shell, const std::string& app_path, CommandAction action, const std::string& name);
// Our shortcut of `from`, if the desktop holds it, made anew for `to`, or removed without one.
void follow_shortcut(Shell& shell, FileSystem& files, const std::string& app_path, CommandAction action,
                     const std::string& from, const std::optional<std::string>& to);

}  // namespace qzr
