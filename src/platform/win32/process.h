#pragma once
// What Windows needs of the process before its first window and after its last, and the one
// report there is when the platform itself cannot start.
#include <string>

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

}  // namespace qzr::win32
