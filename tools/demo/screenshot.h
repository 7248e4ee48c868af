#pragma once
// Screenshots of the whole screen as 24-bit BMP files, taken once the picture has stopped
// changing (windows of other processes may still be painting).
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driver/wait_until.h"

namespace qzr::demo {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;  // bottom-up rows of BGR, each padded to 4 bytes
};

inline Picture grab_screen() {
  Picture p;
  p.width = GetSystemMetrics(SM_CXSCREEN);
  p.height = GetSystemMetrics(SM_CYSCREEN);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, p.width, p.height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, p.width, p.height, screen, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = p.width;
  info.bmiHeader.biHeight = p.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  const size_t row = (static_cast<size_t>(p.width) * 3 + 3) & ~size_t{3};
  p.pixels.resize(row * static_cast<size_t>(p.height));
  GetDIBits(memory, bitmap, 0, static_cast<UINT>(p.height), p.pixels.data(), &info, DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return p;
}

// The screen once two looks 300 ms apart agree, or the last look after the time-out.
inline Picture settled_screen() {
  Picture last = grab_screen();
  e2e::wait_until([&] {
    Sleep(300);  // the gap between two looks, not a wait for an event
    Picture now = grab_screen();
    const bool same = now.pixels == last.pixels;
    last = std::move(now);
    return same;
  }, std::chrono::seconds(10));
  return last;
}

inline bool write_bmp(const std::filesystem::path& path, const Picture& p) {
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = p.width;
  info.biHeight = p.height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(p.pixels.size());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&info), sizeof info);
  out.write(reinterpret_cast<const char*>(p.pixels.data()), static_cast<std::streamsize>(p.pixels.size()));
  return static_cast<bool>(out);
}

}  // namespace qzr::demo
