#pragma once
// What Windows needs of the process before its first window and after its last, and the one
// report there is when the platform itself cannot start.
#include <string>
#include <vector>

namespace qzr::win32 {

// Per-monitor DPI awareness, the common controls and OLE for as long as it lives: make one at
// the start of the entry, before the platform, so that the platform is gone before OLE goes.
class Win32Process {
 public:
  Win32Process();
  ~Win32Process();
  Win32Process(const Win32Process&) = delete;
  Win32Process& operator=(const Win32Process&) = delete;
};

// A message box without an owner or a platform: the text as it is, the caption, the error icon.
void show_error_box(const std::string& text, const std::string& caption);

// The process's arguments after its own name, as UTF-8 (CommandLineToArgvW's rules).
std::vector<std::string> command_arguments();
// One line to the standard error the process inherited, or when it has none to the console of
// its parent when that has one; nothing otherwise. A GUI program has no console of its own.
void write_error_line(const std::string& text);

}  // namespace qzr::win32
