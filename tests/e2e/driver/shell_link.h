#pragma once
// Shell links (.lnk files) read and written through the shell's own link object
// (IShellLinkW with IPersistFile), as Explorer would.
#include <optional>
#include <string>

namespace qzr::e2e {

struct ShellLinkFields {
  // The target's path from the link's item identifier list, as Explorer resolves it. (The path
  // that GetPath returns comes, under Wine, from an ANSI copy in the file, in which characters
  // outside the ANSI code page are lost.)
  std::wstring target;
  std::wstring working_directory;
  std::wstring arguments;
  std::wstring description;
  std::wstring icon_location;
  unsigned short hotkey = 0;
};

// Nothing when the file is missing or is no shell link.
std::optional<ShellLinkFields> read_shell_link(const std::wstring& path);

// Writes a link with these fields (the icon location is left out when empty); false on failure.
bool write_shell_link(const std::wstring& path, const ShellLinkFields& fields);

}  // namespace qzr::e2e
