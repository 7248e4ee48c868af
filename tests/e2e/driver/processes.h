#pragma once
// Other processes: which ones a process started, and their command lines.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace qzr::e2e {

struct ProcessEntry {
  DWORD pid = 0;
  DWORD parent = 0;
  std::wstring exe;  // file name only
};

// The running processes whose parent is `parent`.
std::vector<ProcessEntry> child_processes(DWORD parent);

// The command line of a 32-bit process, read from its process parameters; nothing when the
// process is gone, is a 64-bit one, or has not set its parameters up yet.
std::optional<std::wstring> command_line(DWORD pid);

}  // namespace qzr::e2e
