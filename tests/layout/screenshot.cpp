/*
 * Turns a window through its tab pages and copies what the screen shows into 32-bit bitmap files.
 * save_views drives it: it collects the tab controls, reveals each through the pages around it,
 * then sets a page, lets painting settle and copies. The pixels come from the screen, not from the
 * window, so the window must be in front and the page set before the wait.
 */
#include "screenshot.h"

#include <commctrl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/win32/form.h"
#include "platform/win32/wide.h"

namespace qzr::layout {

namespace {

using win32::Win32Control;

// Paints everything now and lets the window system show it.
void settle(HWND window) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  const DWORD end = GetTickCount() + 1500;
  MSG m;
  // The signed difference holds across a wrap of the tick count: with end = 500 and now =
  // 0xFFFFFF00 it is 756, still positive.
  while (static_cast<LONG>(end - GetTickCount()) > 0) {
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    Sleep(10);
  }
}

void save_bitmap(HWND window, const std::wstring& path) {
  RECT r;
  GetWindowRect(window, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = w;
  // A positive height stores the bottom row first, the order a bitmap file has, so the bits are
  // written as they lie.
  info.bmiHeader.biHeight = h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  // GDI may batch the copy; it must be finished before the code touches the bits directly.
  GdiFlush();
  // BitBlt leaves the fourth byte 0, which viewers take for a transparent picture.
  auto* pixel = static_cast<unsigned char*>(bits);
  for (int i = 0; i < w * h; ++i) pixel[i * 4 + 3] = 0xFF;
  BITMAPFILEHEADER file{};
  const DWORD size = static_cast<DWORD>(w) * static_cast<DWORD>(h) * 4;
  file.bfType = 0x4D42;
  // At 32 bits there is no colour table: the pixels start at 14 + 40 = 54.
  file.bfOffBits = sizeof(file) + sizeof(info.bmiHeader);
  file.bfSize = file.bfOffBits + size;
  std::ofstream out(std::filesystem::path(path), std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof(file));
  out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof(info.bmiHeader));
  out.write(static_cast<const char*>(bits), size);
  // The bits belong to the bitmap, so it goes only after the write, and only once it is out of the
  // DC.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

// Lists an outer tab control before those nested in its pages. A child without a Win32Control is
// passed over with everything below it.
void tab_controls(HWND parent, std::vector<Win32Control*>& found) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    auto* control = static_cast<Win32Control*>(win32::control_from_hwnd(child));
    if (!control) continue;
    if (control->kind() == ControlKind::TabControl) found.push_back(control);
    tab_controls(child, found);
  }
}

int page_count(Win32Control& tab) { return static_cast<int>(SendMessageW(tab.hwnd(), TCM_GETITEMCOUNT, 0, 0)); }

// The index of a page in its tab control, found by its caption.
int page_index(Win32Control& page) {
  Win32Control& tab = *page.parent();
  for (int i = 0; i < page_count(tab); ++i) {
    wchar_t caption[256] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = caption;
    item.cchTextMax = 255;
    SendMessageW(tab.hwnd(), TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
    if (win32::narrow(caption) == page.spec().text) return i;
  }
  return 0;
}

// Shows the pages that hold the control, up to the window.
void reveal(Win32Control& control) {
  for (Win32Control* c = control.parent(); c; c = c->parent())
    if (c->kind() == ControlKind::TabPage) c->parent()->set_position(page_index(*c));
}

}  // namespace

void save_views(HWND window, const std::string& name) {
  const char* folder = std::getenv("QZR_LAYOUT_SHOTS");
  if (!folder || !*folder) return;
  const std::wstring base = win32::widen(folder) + L"\\" + win32::widen(name) + L"-";
  std::vector<Win32Control*> tabs;
  tab_controls(window, tabs);
  SetForegroundWindow(window);
  int n = 0;
  if (tabs.empty()) {
    settle(window);
    save_bitmap(window, base + std::to_wstring(n) + L".bmp");
  }
  // n runs on over all tab controls: two with 2 and 3 pages give the numbers 0 to 4.
  for (Win32Control* tab : tabs) {
    reveal(*tab);
    for (int i = 0; i < page_count(*tab); ++i) {
      tab->set_position(i);
      settle(window);
      save_bitmap(window, base + std::to_wstring(n++) + L".bmp");
    }
    tab->set_position(0);
  }
  // Revealing a nested tab control turned the outer ones again after their own reset.
  for (Win32Control* tab : tabs) tab->set_position(0);
}

}  // namespace qzr::layout
