// The containers' side of the widget layer: our own window classes for tab pages and panels,
// and the notifications every container of ours hands back to the control that sent them.
#include <windows.h>
#include <commctrl.h>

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

LRESULT CALLBACK panel_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // The colour is read at each paint, so a new one needs only an invalidated window. A window
    // with no control attached gets the face colour.
    auto* control = static_cast<Win32Control*>(control_from_hwnd(hwnd));
    COLORREF color = control ? control->color() : GetSysColor(COLOR_BTNFACE);
    HBRUSH brush = CreateSolidBrush(color);
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    return 0;
  }
  // Claims the background is erased: WM_PAINT fills the whole client area, and erasing first would
  // only flicker.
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
