// The edit: subclassed so that a typed character reaches on_key_press, which may discard it.
#include <windows.h>
#include <commctrl.h>

#include "platform/win32/form.h"

namespace qzr::win32 {

void Win32Control::select_all() {
  if (spec_.kind == ControlKind::Edit) SendMessageW(hwnd_, EM_SETSEL, 0, -1);
}

LRESULT CALLBACK Win32Control::edit_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                         DWORD_PTR data) {
  auto* self = reinterpret_cast<Win32Control*>(data);
  if (msg == WM_CHAR && self->events.on_key_press) {
    KeyPressEvent event;
    event.ch = static_cast<char32_t>(wparam);
    self->fire([self, &event] { self->events.on_key_press(event); });
    if (event.discard) return 0;
  }
  return DefSubclassProc(hwnd, msg, wparam, lparam);
}

}  // namespace qzr::win32
