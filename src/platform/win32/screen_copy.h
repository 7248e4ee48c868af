#pragma once
// Copies of screen areas: one BitBlt of the area's part on the monitors into a bitmap of ours,
// read back as the program's colour values.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "platform/desktop.h"

namespace qzr::win32 {

// A top-down 32-bit DIB section and its memory DC, grown to the largest area asked for; kept
// while reads follow one another (a watcher slice), freed with the object.
class ScreenBitmap {
 public:
  ScreenBitmap() = default;
  ~ScreenBitmap() { release(); }
  ScreenBitmap(const ScreenBitmap&) = delete;
  ScreenBitmap& operator=(const ScreenBitmap&) = delete;

  // A bitmap of at least width x height, compatible with screen; false when the system refuses.
  bool ensure(HDC screen, int width, int height);
  HDC dc() const { return dc_; }
  // Row y's first pixel; a pixel reads 0x00RRGGBB.
  const uint32_t* row(int y) const { return bits_ + static_cast<size_t>(y) * static_cast<size_t>(width_); }
  void release();

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint32_t* bits_ = nullptr;
  int width_ = 0, height_ = 0;
};

// The monitors' rectangles (EnumDisplayMonitors: under Wine a round trip to the server).
std::vector<RECT> monitor_rects();

// Desktop::copy_screen over the screen's device context, with the monitors' rectangles.
void copy_screen_area(HDC screen, ScreenBitmap& bitmap, const std::vector<RECT>& monitors, const ScreenRect& area,
                      std::vector<uint32_t>& pixels);

}  // namespace qzr::win32
