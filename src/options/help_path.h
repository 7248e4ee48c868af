#pragma once
// The path the help button hands to the shell. The help viewer takes its file name through the
// system's ANSI code page and quits when a character is lost, as the shipped name's are on
// every Windows whose code page is not 936.
#include <optional>
#include <string>

namespace qzr {

class FileSystem;
class Shell;

// The name of the help file's copy in the temporary folder.
inline constexpr const char* kHelpCopyName = "qzr_help.chm";

// The help file's own path when the code page holds it (or when the file is missing: the shell
// gets it as before); else its short name where the volume keeps one the code page holds; else
// a copy named kHelpCopyName in the temporary folder (by its path or its short one, whichever
// the code page holds), written again whenever it differs from the original. Nothing when none
// of these can be had.
std::optional<std::string> help_viewer_path(Shell& shell, FileSystem& files, const std::string& help);

}  // namespace qzr
