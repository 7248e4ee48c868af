// The status bar: panels of fixed widths at the form's DPI, each with its text.
#include <windows.h>
#include <commctrl.h>

#include "platform/win32/dpi.h"
#include "platform/win32/form.h"
#include "platform/win32/wide.h"

namespace qzr::win32 {

void Win32Control::set_parts(UINT dpi) {
  std::vector<int> edges;
  int right = 0;
  for (int w : spec_.panel_widths) {
    right += scale(w, dpi);
    edges.push_back(right);
  }
  if (edges.empty()) edges.push_back(-1);
  SendMessageW(hwnd_, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
  for (size_t i = 0; i < spec_.panel_texts.size(); ++i) {
    if (SendMessageW(hwnd_, SB_GETTEXTLENGTHW, i, 0) == 0)
      set_panel_text(static_cast<int>(i), spec_.panel_texts[i]);
  }
  // Panels keep the sizes set here; the bar's own height follows the font.
  SendMessageW(hwnd_, SB_SETMINHEIGHT, scale(spec_.bounds.h, dpi) - 2, 0);
}

std::string Win32Control::panel_text(int panel) {
  if (spec_.kind != ControlKind::StatusBar) return {};
  int len = LOWORD(SendMessageW(hwnd_, SB_GETTEXTLENGTHW, panel, 0));
  std::wstring text(static_cast<size_t>(len) + 1, L'\0');
  SendMessageW(hwnd_, SB_GETTEXTW, panel, reinterpret_cast<LPARAM>(text.data()));
  return narrow(text.c_str());
}

void Win32Control::set_panel_text(int panel, const std::string& text) {
  if (spec_.kind != ControlKind::StatusBar) return;
  std::wstring w = widen(text);
  SendMessageW(hwnd_, SB_SETTEXTW, static_cast<WPARAM>(panel), reinterpret_cast<LPARAM>(w.c_str()));
}

}  // namespace qzr::win32
