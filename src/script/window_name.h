#pragma once
// The value of a frame's wn: the window the frame's points were recorded on, or that they were
// on no window (the desktop, the taskbar, this program's own windows) and are screen points.
// It covers its frame and the frames after it until the next wn.
//
//   wn=<executable>|<class>|<left>,<top>,<width>,<height>|<dpi>|<title>
//   wn=-                                          no window
//
// The executable's file name (no folder), the class and the title are UTF-8, percent-encoded
// where they are not plain ASCII text: every byte of 0x80 and above, the control characters,
// '|', '%', the quotes and a blank at either end of a text go as %XX, so the value is ASCII
// whatever the code page and the INI engine neither trims nor unquotes it. The rectangle is the
// window's in screen pixels, the DPI its monitor's. The title is cut at a whole character so
// that the value stays within kWindowNameLimit bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop.h"

namespace qzr {

struct RecordedWindow {
  std::string image;
  std::string window_class;
  ScreenRect rect;
  int32_t dpi = 96;
  std::string title;
  bool operator==(const RecordedWindow&) const = default;
};

// What a wn says: a window, or none (its points are screen points).
struct WindowName {
  std::optional<RecordedWindow> window;
  bool operator==(const WindowName&) const = default;
};

// The INI engine reads a value back whole up to 2047 bytes.
inline constexpr size_t kWindowNameLimit = 2046;
inline constexpr const char* kNoWindowText = "-";

// The value to write. A window whose executable and class alone would not fit is written as
// none: its points then play as recorded.
std::string window_name_text(const WindowName& name);
// Nothing when the value does not read (a part missing, a bad escape, a size or a DPI of 0 or
// less, a number beyond 32 bits): the frames then play as recorded, as if the key were absent.
std::optional<WindowName> parse_window_name(std::string_view text);

}  // namespace qzr
