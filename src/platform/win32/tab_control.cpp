// The tab control: its pages are windows of our own laid over it as its siblings, shown one at
// a time; a page's text is its tab's caption.
#include <windows.h>
#include <commctrl.h>

#include "platform/win32/form.h"
#include "platform/win32/wide.h"

namespace qzr::win32 {

RECT Win32Control::page_rect() {
  RECT r;
  GetWindowRect(hwnd_, &r);
  MapWindowPoints(nullptr, container(), reinterpret_cast<POINT*>(&r), 2);
  RECT display = r;
  SendMessageW(hwnd_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
  return display;
}

void Win32Control::add_page(Win32Control* page) {
  std::wstring w = widen(page->spec_.text);
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = w.data();
  SendMessageW(hwnd_, TCM_INSERTITEMW, pages_.size(), reinterpret_cast<LPARAM>(&item));
  pages_.push_back(page);
  // The tab row may have grown: every page takes the new display area.
  for (Win32Control* p : pages_) form_.place(*p);
  show_page(page_);
}

void Win32Control::show_page(int index) {
  page_ = index;
  for (size_t i = 0; i < pages_.size(); ++i)
    ShowWindow(pages_[i]->hwnd_, static_cast<int>(i) == index ? SW_SHOWNA : SW_HIDE);
}

void Win32Control::set_page_caption(Win32Control* page, const std::string& text) {
  for (size_t i = 0; i < pages_.size(); ++i) {
    if (pages_[i] != page) continue;
    std::wstring w = widen(text);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = w.data();
    SendMessageW(hwnd_, TCM_SETITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
}

}  // namespace qzr::win32
