#include "platform/win32/screen_copy.h"

#include <algorithm>

namespace qzr::win32 {

namespace {

constexpr uint32_t kOffScreen = 0xFFFFFFFF;

BOOL CALLBACK add_monitor(HMONITOR, HDC, LPRECT bounds, LPARAM monitors) {
  reinterpret_cast<std::vector<RECT>*>(monitors)->push_back(*bounds);
  return TRUE;
}

// 0x00RRGGBB as a DIB holds it, to the system's colour value 0x00BBGGRR.
uint32_t color_value(uint32_t dib) { return ((dib & 0xFF) << 16) | (dib & 0xFF00) | ((dib >> 16) & 0xFF); }

}  // namespace

bool ScreenBitmap::ensure(HDC screen, int width, int height) {
  if (dc_ && width <= width_ && height <= height_) return true;
  const int w = std::max(width, width_), h = std::max(height, height_);
  release();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;  // top-down: row 0 first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  dc_ = CreateCompatibleDC(screen);
  bitmap_ = dc_ ? CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  if (!bitmap_) {
    release();
    return false;
  }
  old_ = SelectObject(dc_, bitmap_);
  bits_ = static_cast<uint32_t*>(bits);
  width_ = w;
  height_ = h;
  return true;
}

void ScreenBitmap::release() {
  if (dc_ && old_) SelectObject(dc_, old_);
  if (bitmap_) DeleteObject(bitmap_);
  if (dc_) DeleteDC(dc_);
  dc_ = nullptr;
  bitmap_ = nullptr;
  old_ = nullptr;
  bits_ = nullptr;
  width_ = height_ = 0;
}

std::vector<RECT> monitor_rects() {
  std::vector<RECT> monitors;
  EnumDisplayMonitors(nullptr, nullptr, add_monitor, reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

void copy_screen_area(HDC screen, ScreenBitmap& bitmap, const std::vector<RECT>& monitors, const ScreenRect& area,
                      std::vector<uint32_t>& pixels) {
  const int width = std::max(0, area.width), height = std::max(0, area.height);
  pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), kOffScreen);
  if (width == 0 || height == 0 || !screen) return;
  // The area's right and bottom edges, held within 32 bits.
  const auto edge = [](int32_t start, int size) {
    return static_cast<LONG>(std::min<int64_t>(int64_t{start} + size, INT32_MAX));
  };
  const RECT wanted{area.left, area.top, edge(area.left, width), edge(area.top, height)};
  // Only what lies on a monitor is copied; the rest, gaps between monitors included, stays off
  // the screen.
  RECT copied{};
  std::vector<RECT> parts;
  for (const RECT& m : monitors) {
    RECT part;
    if (!IntersectRect(&part, &m, &wanted)) continue;
    parts.push_back(part);
    UnionRect(&copied, &copied, &part);
  }
  if (parts.empty()) return;
  const int copy_w = copied.right - copied.left, copy_h = copied.bottom - copied.top;
  if (!bitmap.ensure(screen, copy_w, copy_h)) return;
  // CAPTUREBLT: layered windows too, as the user sees the screen.
  if (!BitBlt(bitmap.dc(), 0, 0, copy_w, copy_h, screen, copied.left, copied.top, SRCCOPY | CAPTUREBLT)) return;
  GdiFlush();  // the bits are read directly: the blit must have landed
  for (const RECT& part : parts) {
    for (LONG y = part.top; y < part.bottom; ++y) {
      const uint32_t* from = bitmap.row(y - copied.top) + (part.left - copied.left);
      uint32_t* to = pixels.data() + static_cast<size_t>(y - area.top) * static_cast<size_t>(width) +
                     static_cast<size_t>(part.left - area.left);
      for (LONG x = part.left; x < part.right; ++x) *to++ = color_value(*from++);
    }
  }
}

}  // namespace qzr::win32
