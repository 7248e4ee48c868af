// Layout: a control takes its bounds, or aligned space of its container in creation order;
// everything is laid out again when the form's DPI changes.
#include <windows.h>

#include "platform/win32/dpi.h"
#include "platform/win32/form.h"

namespace qzr::win32 {

void Win32Form::place(Win32Control& control) {
  const ControlSpec& s = control.spec();
  HWND container = control.parent() ? control.parent()->container() : hwnd_;
  if (s.kind == ControlKind::TabPage) {
    RECT r = control.parent()->page_rect();
    SetWindowPos(control.hwnd(), HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE);
    return;
  }
  if (s.align == Align::None) {
    int x = scale(s.bounds.x, dpi_), y = scale(s.bounds.y, dpi_);
    int w = scale(s.bounds.w, dpi_), h = scale(s.bounds.h, dpi_);
    if (s.kind == ControlKind::ComboBox) h = scale(200, dpi_);  // the height of the open list
    HWND after = s.kind == ControlKind::Panel ? HWND_TOP : nullptr;
    SetWindowPos(control.hwnd(), after, x, y, w, h, SWP_NOACTIVATE | (after ? 0 : SWP_NOZORDER));
    return;
  }
  auto it = free_space_.find(container);
  if (it == free_space_.end()) {
    RECT client;
    GetClientRect(container, &client);
    it = free_space_.emplace(container, client).first;
  }
  RECT& free = it->second;
  RECT r = free;
  if (s.align == Align::Bottom) {
    int h = scale(s.bounds.h, dpi_);
    r.top = free.bottom - h;
    free.bottom = r.top;
  } else {
    free.top = free.bottom;
  }
  SetWindowPos(control.hwnd(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Form::relayout() {
  free_space_.clear();
  for (auto& c : controls_) {
    c->apply_font(font_);
    c->apply_dpi(dpi_);
    place(*c);
  }
}

}  // namespace qzr::win32
