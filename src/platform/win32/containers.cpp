// The containers' side of the widget layer: our own window classes for tab pages and panels,
// and the notifications every container of ours hands back to the control that sent them.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "platform/win32/form.h"

namespace qzr::win32 {

namespace {

// Windows sends a control's notifications to its parent window, which for controls on a tab is the
// page. Without reflect here, their clicks and changes would end in DefWindowProcW.
LRESULT CALLBACK page_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  if (Win32Form::reflect(msg, wparam, lparam, &result)) return result;
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

// Centred, scaled down by one factor to fit the panel where it is larger.
void paint_picture(HDC dc, const RECT& room, const Control::Picture& picture) {
  const int room_w = room.right - room.left, room_h = room.bottom - room.top;
  const double scale = std::min({1.0, double(room_w) / picture.width, double(room_h) / picture.height});
  const int w = std::max(1, static_cast<int>(picture.width * scale)), h = std::max(1, static_cast<int>(picture.height * scale));
  // The program's values are 0x00BBGGRR; a DIB's 32-bit pixels are blue, green, red in memory.
  std::vector<uint32_t> bits(picture.pixels.size());
  for (size_t i = 0; i < bits.size(); ++i) {
    const uint32_t p = picture.pixels[i];
    bits[i] = (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetStretchBltMode(dc, HALFTONE);
  StretchDIBits(dc, room.left + (room_w - w) / 2, room.top + (room_h - h) / 2, w, h, 0, 0, picture.width,
                picture.height, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

LRESULT CALLBACK panel_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    auto* control = static_cast<Win32Control*>(control_from_hwnd(hwnd));
    COLORREF color = control ? control->color() : GetSysColor(COLOR_BTNFACE);
    HBRUSH brush = CreateSolidBrush(color);
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    if (control && control->picture().width > 0) paint_picture(dc, r, control->picture());
    EndPaint(hwnd, &ps);
    return 0;
  }
  if (msg == WM_ERASEBKGND) return 1;
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

HINSTANCE instance() { return GetModuleHandleW(nullptr); }

}  // namespace

void Win32Form::register_classes() {
  // Window classes belong to the process, so one registration serves every form.
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.hInstance = instance();
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // Windows takes a system colour index plus one in place of a brush handle.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpfnWndProc = page_proc;
  wc.lpszClassName = kPageClass;
  RegisterClassExW(&wc);
  wc.lpfnWndProc = panel_proc;
  wc.lpszClassName = kPanelClass;
  wc.hbrBackground = nullptr;
  RegisterClassExW(&wc);
}

// Writes *result only when it returns true; on false the caller must go on with its own handling.
bool Win32Form::reflect(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  switch (msg) {
    case WM_COMMAND:
      // Menu and accelerator commands come with a zero lparam; only a control sends its handle.
      if (lparam) {
        if (auto* c = static_cast<Win32Control*>(control_from_hwnd(reinterpret_cast<HWND>(lparam)))) {
          c->on_command(HIWORD(wparam));
          *result = 0;
          return true;
        }
      }
      return false;
    case WM_NOTIFY: {
      const NMHDR* header = reinterpret_cast<const NMHDR*>(lparam);
      if (auto* c = static_cast<Win32Control*>(control_from_hwnd(header->hwndFrom))) {
        c->on_notify(*header);
        *result = 0;
        return true;
      }
      return false;
    }
    case WM_HSCROLL:
      // The window's own scroll bar sends zero here, a track bar its handle.
      if (lparam) {
        if (auto* c = static_cast<Win32Control*>(control_from_hwnd(reinterpret_cast<HWND>(lparam)))) {
          c->on_scroll();
          *result = 0;
          return true;
        }
      }
      return false;
    case WM_CTLCOLORSTATIC: {
      // Labels and check boxes show the face colour of the page behind them.
      HDC dc = reinterpret_cast<HDC>(wparam);
      // Lets the returned brush show through behind the letters. That brush belongs to the system
      // and must not be deleted.
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      *result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace qzr::win32
