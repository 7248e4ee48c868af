/*
 * Finds a path to the help file that survives the ANSI code page, trying the cheapest answer
 * first: the path itself, its short form, then a copy in the temporary folder.
 */
#include "options/help_path.h"

#include "platform/files.h"
#include "platform/shell.h"

namespace qzr {

namespace {

// The copy beside the others in folder, made or refreshed; nothing when it cannot be written.
std::optional<std::string> fresh_copy(FileSystem& files, const std::string& help, const std::string& folder) {
  // The folder must already end in a separator, as none is added here.
  const std::string copy = folder + kHelpCopyName;
  const std::optional<std::string> original = files.read(help);
  if (!original) return std::nullopt;
  // A missing copy reads as nothing and so differs from the original, which makes one rule cover
  // both the first copy and a stale one. An identical copy is left unwritten.
  if (files.read(copy) != original && !files.copy(help, copy, false)) return std::nullopt;
  return copy;
}

}  // namespace

std::optional<std::string> help_viewer_path(Shell& shell, FileSystem& files, const std::string& help) {
  if (!files.exists(help) || shell.ansi_code_page_holds(help)) return help;
  if (auto name = shell.short_path(help); name && shell.ansi_code_page_holds(*name)) return name;

  const std::string temp = shell.temp_folder();
  if (temp.empty()) return std::nullopt;
  std::optional<std::string> folder;
  if (shell.ansi_code_page_holds(temp))
    folder = temp;
  else if (auto name = shell.short_path(temp); name && shell.ansi_code_page_holds(*name))
    folder = name;
  // The copy's own name is plain ASCII, so only the folder's path has to fit the code page.
  if (!folder) return std::nullopt;
  return fresh_copy(files, help, *folder);
}

}  // namespace qzr
