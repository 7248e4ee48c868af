#include "layout_check.h"

#include <algorithm>
#include <optional>

#include "platform/ui.h"
#include "platform/win32/form.h"
#include "platform/win32/wide.h"

namespace qzr::layout {

namespace {

using win32::narrow;

int scaled(int pixels_at_96, UINT dpi) { return MulDiv(pixels_at_96, static_cast<int>(dpi), 96); }

UINT window_dpi(HWND hwnd) {
  using GetDpi = UINT(WINAPI*)(HWND);
  static auto get_dpi =
      reinterpret_cast<GetDpi>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  UINT dpi = get_dpi ? get_dpi(hwnd) : 0;
  return dpi ? dpi : 96;
}

std::wstring window_text(HWND hwnd) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

RECT client_on_screen(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

RECT window_on_screen(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  return r;
}

std::string rect_text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
         std::to_string(r.bottom - r.top);
}

bool is_container(ControlKind kind) {
  return kind == ControlKind::TabPage || kind == ControlKind::Panel || kind == ControlKind::GroupBox;
}

// Our controls among the window's children; the parts a standard control makes for itself
// (a combo box's list, a web pane's browser) are left to that control.
std::vector<std::pair<HWND, Control*>> our_children(HWND parent) {
  std::vector<std::pair<HWND, Control*>> children;
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (Control* control = win32::control_from_hwnd(child)) children.emplace_back(child, control);
  return children;
}

// What a control needs and has for its text.
struct TextRoom {
  SIZE needed{};     // the text's size with the control's font
  SIZE available{};  // what the control leaves for its text
};

bool shown(HWND hwnd) { return (GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0; }

// The text's extent as the control draws it, with the control's own font; wrap_width > 0 breaks
// lines at that width (a word wider than it widens the result).
SIZE text_extent(HWND hwnd, const std::wstring& text, UINT format, int wrap_width) {
  HDC dc = GetDC(hwnd);
  auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  RECT r{0, 0, wrap_width, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return {r.right - r.left, r.bottom - r.top};
}

// What the control needs and has for its text; nothing for a control without text to show.
std::optional<TextRoom> text_room(HWND hwnd, ControlKind kind) {
  if (kind != ControlKind::Label && kind != ControlKind::Button && kind != ControlKind::CheckBox) return std::nullopt;
  const std::wstring text = window_text(hwnd);
  if (text.empty()) return std::nullopt;
  const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
  const UINT dpi = window_dpi(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  SIZE room{client.right - client.left, client.bottom - client.top};
  UINT format = DT_EXPANDTABS;
  bool wraps = false;
  if (kind == ControlKind::Label) {
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    wraps = (style & SS_TYPEMASK) == SS_LEFT || (style & SS_TYPEMASK) == SS_CENTER || (style & SS_TYPEMASK) == SS_RIGHT;
  } else if (kind == ControlKind::Button) {
    // The raised edge and the focus rectangle inside it.
    room.cx -= 2 * scaled(3, dpi);
    room.cy -= 2 * scaled(2, dpi);
    wraps = (style & BS_MULTILINE) != 0;
  } else {
    // The check mark's box and the gap after it.
    room.cx -= scaled(13 + 4, dpi);
    wraps = (style & BS_MULTILINE) != 0;
  }
  format |= wraps ? DT_WORDBREAK : DT_SINGLELINE;
  return TextRoom{text_extent(hwnd, text, format, wraps ? std::max<LONG>(room.cx, 1) : 0), room};
}

bool overlap(const RECT& a, const RECT& b) {
  RECT both;
  return IntersectRect(&both, &a, &b) != FALSE;
}

bool inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

void check_children(HWND container, const std::string& where, std::vector<std::string>& faults) {
  const auto children = our_children(container);
  const RECT room = client_on_screen(container);
  std::vector<std::pair<HWND, Control*>> placed;
  for (const auto& [hwnd, control] : children) {
    const std::string name = where + "/" + control->name();
    if (shown(hwnd)) {
      const RECT r = window_on_screen(hwnd);
      if (!is_container(control->kind()) || control->kind() == ControlKind::GroupBox) {
        if (!inside(r, room))
          faults.push_back(name + ": " + rect_text(r) + " reaches outside its container " + rect_text(room));
      }
      if (auto text = text_room(hwnd, control->kind())) {
        if (text->needed.cx > text->available.cx || text->needed.cy > text->available.cy)
          faults.push_back(name + ": \"" + narrow(window_text(hwnd)) + "\" needs " + std::to_string(text->needed.cx) +
                           "x" + std::to_string(text->needed.cy) + ", has " + std::to_string(text->available.cx) + "x" +
                           std::to_string(text->available.cy));
      }
      if (!is_container(control->kind())) {
        for (const auto& [other, other_control] : placed) {
          if (overlap(r, window_on_screen(other)))
            faults.push_back(name + " " + rect_text(r) + " overlaps " + other_control->name() + " " +
                             rect_text(window_on_screen(other)));
        }
        placed.emplace_back(hwnd, control);
      }
    }
    // Every page of a tab control, the one not shown too.
    check_children(hwnd, name, faults);
  }
}

}  // namespace

std::vector<std::string> layout_faults(HWND window) {
  std::vector<std::string> faults;
  check_children(window, narrow(window_text(window)), faults);
  return faults;
}

}  // namespace qzr::layout
