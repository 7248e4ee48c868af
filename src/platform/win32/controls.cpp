// The native controls behind each ControlKind.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "platform/win32/control_id.h"
#include "platform/win32/dpi.h"
#include "platform/win32/form.h"
#include "platform/win32/web_pane.h"
#include "platform/win32/wide.h"

namespace qzr::win32 {

namespace {

constexpr wchar_t kObjectProp[] = L"qzr.object";

std::string window_text(HWND hwnd) {
  int n = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  n = GetWindowTextW(hwnd, text.data(), n + 1);
  return narrow(text.data(), n);
}

// Holds a list's drawing while it is refilled: Wine updates the scroll bar and repaints after
// every added entry, which took seconds for a few thousand. List controls handle WM_SETREDRAW
// themselves, so their visibility is not touched.
class NoRedraw {
 public:
  explicit NoRedraw(HWND hwnd) : hwnd_(hwnd) { SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0); }
  ~NoRedraw() {
    SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hwnd_, nullptr, TRUE);
  }
  NoRedraw(const NoRedraw&) = delete;
  NoRedraw& operator=(const NoRedraw&) = delete;

 private:
  HWND hwnd_;
};

}  // namespace

Control* control_from_hwnd(HWND hwnd) {
  return static_cast<Control*>(GetPropW(hwnd, kObjectProp));
}

Win32Control::Win32Control(Win32Form& form, const ControlSpec& spec, Win32Control* parent)
    : form_(form), spec_(spec), parent_(parent), color_(spec.color), visible_(spec.visible) {}

Win32Control::~Win32Control() {
  if (hwnd_ && IsWindow(hwnd_)) {
    RemovePropW(hwnd_, kObjectProp);
    if (spec_.kind == ControlKind::Edit) RemoveWindowSubclass(hwnd_, edit_proc, 1);
  }
  if (icon_) DestroyIcon(icon_);
}

HWND Win32Control::container() const {
  // A tab control's pages are siblings laid over it; everything else holds its own children.
  if (spec_.kind == ControlKind::TabControl) return parent_ ? parent_->container() : form_.hwnd();
  return hwnd_;
}

void Win32Control::create() {
  HWND parent = parent_ ? parent_->container() : form_.hwnd();
  const wchar_t* cls = WC_STATICW;
  DWORD style = WS_CHILD;
  DWORD ex_style = 0;
  std::wstring text = widen(spec_.text);
  switch (spec_.kind) {
    case ControlKind::Label:
      style |= SS_NOPREFIX | (spec_.word_wrap ? SS_LEFT : SS_LEFTNOWORDWRAP);
      break;
    case ControlKind::Button:
      cls = WC_BUTTONW;
      style |= WS_TABSTOP | BS_PUSHBUTTON;
      break;
    case ControlKind::CheckBox:
      cls = WC_BUTTONW;
      style |= WS_TABSTOP | BS_AUTOCHECKBOX;
      break;
    case ControlKind::GroupBox:
      cls = WC_BUTTONW;
      style |= BS_GROUPBOX;
      break;
    case ControlKind::Edit:
      cls = WC_EDITW;
      style |= WS_TABSTOP | ES_AUTOHSCROLL;
      ex_style = WS_EX_CLIENTEDGE;
      break;
    case ControlKind::ComboBox:
      cls = WC_COMBOBOXW;
      style |= WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
      text.clear();
      break;
    case ControlKind::ListBox:
      cls = WC_LISTBOXW;
      style |= WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | WS_BORDER;
      text.clear();
      break;
    case ControlKind::ListView:
      cls = WC_LISTVIEWW;
      style |= WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
      ex_style = WS_EX_CLIENTEDGE;
      break;
    case ControlKind::TrackBar:
      cls = TRACKBAR_CLASSW;
      style |= WS_TABSTOP | TBS_HORZ | TBS_AUTOTICKS;
      text.clear();
      break;
    case ControlKind::StatusBar:
      cls = STATUSCLASSNAMEW;
      style |= CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
      text.clear();
      break;
    case ControlKind::TabControl:
      cls = WC_TABCONTROLW;
      style |= WS_TABSTOP | WS_CLIPSIBLINGS;
      text.clear();
      break;
    case ControlKind::TabPage:
      cls = kPageClass;
      style |= WS_CLIPCHILDREN;
      ex_style = WS_EX_CONTROLPARENT;
      text.clear();
      break;
    case ControlKind::Panel:
    case ControlKind::WebPane:
      cls = kPanelClass;
      if (spec_.kind == ControlKind::WebPane) color_ = 0xFFFFFF;
      text.clear();
      break;
    case ControlKind::Image:
      style |= SS_ICON | SS_CENTERIMAGE;
      text.clear();
      break;
  }
  // Pages start hidden; the tab control shows the selected one.
  if (spec_.visible && spec_.kind != ControlKind::TabPage) style |= WS_VISIBLE;
  int id = control_id_for(spec_.name);
  if (spec_.kind == ControlKind::WebPane) {
    // The browser control; a plain white pane where the system has none.
    web_ = WebPaneHost::create(parent, id, [this] { fire(events.on_document_complete); });
    if (web_) {
      hwnd_ = web_->hwnd();
      SetPropW(hwnd_, kObjectProp, static_cast<Control*>(this));
      apply_dpi(form_.dpi());
      return;
    }
  }
  hwnd_ = CreateWindowExW(ex_style, cls, text.c_str(), style, 0, 0, 0, 0, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  SetPropW(hwnd_, kObjectProp, static_cast<Control*>(this));

  switch (spec_.kind) {
    case ControlKind::Edit:
      SetWindowSubclass(hwnd_, edit_proc, 1, reinterpret_cast<DWORD_PTR>(this));
      break;
    case ControlKind::ComboBox:
    case ControlKind::ListBox:
      set_items(spec_.items);
      break;
    case ControlKind::ListView:
      SendMessageW(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
      for (size_t i = 0; i < spec_.columns.size(); ++i) {
        std::wstring title = widen(spec_.columns[i].title);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        // The first column of a list view is always left-aligned.
        column.fmt = spec_.columns[i].centered && i > 0 ? LVCFMT_CENTER : LVCFMT_LEFT;
        column.cx = scale(spec_.columns[i].width, form_.dpi());
        column.pszText = title.data();
        SendMessageW(hwnd_, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
      }
      break;
    case ControlKind::TrackBar:
      SendMessageW(hwnd_, TBM_SETRANGE, FALSE, MAKELPARAM(spec_.range_min, spec_.range_max));
      SendMessageW(hwnd_, TBM_SETPOS, TRUE, spec_.position);
      break;
    default:
      break;
  }
  apply_dpi(form_.dpi());
}

void Win32Control::apply_font(HFONT font) {
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void Win32Control::apply_dpi(UINT dpi) {
  if (spec_.kind == ControlKind::StatusBar) {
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
  } else if (spec_.kind == ControlKind::Image && spec_.image_id) {
    if (icon_) DestroyIcon(icon_);
    int size = scale(spec_.bounds.w, dpi);
    icon_ = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(spec_.image_id), IMAGE_ICON,
                                          size, size, 0));
    SendMessageW(hwnd_, STM_SETICON, reinterpret_cast<WPARAM>(icon_), 0);
  }
}

std::string Win32Control::text() {
  if (spec_.kind == ControlKind::ComboBox || spec_.kind == ControlKind::ListBox) {
    const int i = selected_index();
    return i >= 0 ? item(i) : std::string();
  }
  return window_text(hwnd_);
}

void Win32Control::set_text(const std::string& text) {
  if (spec_.kind == ControlKind::TabPage && parent_) {
    for (size_t i = 0; i < parent_->pages_.size(); ++i) {
      if (parent_->pages_[i] != this) continue;
      std::wstring w = widen(text);
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = w.data();
      SendMessageW(parent_->hwnd_, TCM_SETITEMW, i, reinterpret_cast<LPARAM>(&item));
    }
    return;
  }
  SetWindowTextW(hwnd_, widen(text).c_str());
}

bool Win32Control::visible() { return visible_; }

void Win32Control::set_visible(bool visible) {
  visible_ = visible;
  ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
}

bool Win32Control::enabled() { return IsWindowEnabled(hwnd_) != FALSE; }

void Win32Control::set_enabled(bool enabled) { EnableWindow(hwnd_, enabled ? TRUE : FALSE); }

void Win32Control::select_all() {
  if (spec_.kind == ControlKind::Edit) SendMessageW(hwnd_, EM_SETSEL, 0, -1);
}

std::vector<std::string> Win32Control::items() {
  std::vector<std::string> out;
  const int n = item_count();
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out.push_back(item(i));
  return out;
}

int Win32Control::item_count() {
  bool combo = spec_.kind == ControlKind::ComboBox;
  if (!combo && spec_.kind != ControlKind::ListBox) return 0;
  return std::max(0, static_cast<int>(SendMessageW(hwnd_, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0)));
}

std::string Win32Control::item(int index) {
  bool combo = spec_.kind == ControlKind::ComboBox;
  if (!combo && spec_.kind != ControlKind::ListBox) return {};
  int len = static_cast<int>(SendMessageW(hwnd_, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, index, 0));
  if (len < 0) return {};
  std::wstring text(static_cast<size_t>(len) + 1, L'\0');
  SendMessageW(hwnd_, combo ? CB_GETLBTEXT : LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  return narrow(text.c_str());
}

void Win32Control::set_items(const std::vector<std::string>& items) {
  bool combo = spec_.kind == ControlKind::ComboBox;
  if (!combo && spec_.kind != ControlKind::ListBox) return;
  std::vector<std::wstring> wide;
  wide.reserve(items.size());
  size_t bytes = 0;
  for (const std::string& item : items) {
    wide.push_back(widen(item));
    bytes += (wide.back().size() + 1) * sizeof(wchar_t);
  }
  NoRedraw quiet(hwnd_);
  SendMessageW(hwnd_, combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
  SendMessageW(hwnd_, combo ? CB_INITSTORAGE : LB_INITSTORAGE, wide.size(), bytes);
  for (const std::wstring& w : wide)
    SendMessageW(hwnd_, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w.c_str()));
}

std::vector<std::vector<std::string>> Win32Control::rows() {
  std::vector<std::vector<std::string>> out;
  if (spec_.kind != ControlKind::ListView) return out;
  int n = static_cast<int>(SendMessageW(hwnd_, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    std::vector<std::string> row;
    for (size_t c = 0; c < spec_.columns.size(); ++c) {
      wchar_t text[512] = {};
      LVITEMW item{};
      item.iSubItem = static_cast<int>(c);
      item.pszText = text;
      item.cchTextMax = 512;
      SendMessageW(hwnd_, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
      row.push_back(narrow(text));
    }
    out.push_back(std::move(row));
  }
  return out;
}

void Win32Control::set_rows(const std::vector<std::vector<std::string>>& rows) {
  if (spec_.kind != ControlKind::ListView) return;
  NoRedraw quiet(hwnd_);
  SendMessageW(hwnd_, LVM_DELETEALLITEMS, 0, 0);
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) {
      std::wstring text = widen(rows[r][c]);
      LVITEMW item{};
      item.mask = LVIF_TEXT;
      item.iItem = static_cast<int>(r);
      item.iSubItem = static_cast<int>(c);
      item.pszText = text.data();
      SendMessageW(hwnd_, c == 0 ? LVM_INSERTITEMW : LVM_SETITEMTEXTW, c == 0 ? 0 : r,
                   reinterpret_cast<LPARAM>(&item));
    }
  }
}

int Win32Control::selected_index() {
  if (spec_.kind == ControlKind::ListView)
    return static_cast<int>(SendMessageW(hwnd_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  if (spec_.kind == ControlKind::ComboBox) return static_cast<int>(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0));
  if (spec_.kind == ControlKind::ListBox) return static_cast<int>(SendMessageW(hwnd_, LB_GETCURSEL, 0, 0));
  return -1;
}

void Win32Control::set_selected_index(int index) {
  if (spec_.kind == ControlKind::ListView) {
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  }
  if (spec_.kind == ControlKind::ComboBox) SendMessageW(hwnd_, CB_SETCURSEL, index, 0);
  if (spec_.kind == ControlKind::ListBox) SendMessageW(hwnd_, LB_SETCURSEL, index, 0);
}

bool Win32Control::checked() { return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void Win32Control::set_checked(bool checked) {
  SendMessageW(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

int Win32Control::position() {
  if (spec_.kind == ControlKind::TrackBar) return static_cast<int>(SendMessageW(hwnd_, TBM_GETPOS, 0, 0));
  if (spec_.kind == ControlKind::TabControl) return page_;
  return 0;
}

void Win32Control::set_position(int position) {
  if (spec_.kind == ControlKind::TrackBar) SendMessageW(hwnd_, TBM_SETPOS, TRUE, position);
  if (spec_.kind == ControlKind::TabControl) {
    SendMessageW(hwnd_, TCM_SETCURSEL, position, 0);
    show_page(position);
  }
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

void Win32Control::set_color(uint32_t color) {
  color_ = color;
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void Win32Control::navigate(const std::string& url) {
  if (web_) web_->navigate(url);
}

bool Win32Control::set_document_property(const std::vector<std::string>& path, const std::string& value) {
  return web_ && web_->set_document_property(path, value);
}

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

void Win32Control::fire(const std::function<void()>& handler) { form_.fire(handler); }

void Win32Control::on_command(WORD code) {
  switch (spec_.kind) {
    case ControlKind::Button:
    case ControlKind::CheckBox:
      if (code == BN_CLICKED) fire(events.on_click);
      break;
    case ControlKind::Edit:
      if (code == EN_CHANGE) fire(events.on_change);
      break;
    case ControlKind::ComboBox:
      if (code == CBN_SELCHANGE) fire(events.on_change);
      break;
    case ControlKind::ListBox:
      if (code == LBN_SELCHANGE) fire(events.on_change);
      break;
    default:
      break;
  }
}

void Win32Control::on_notify(const NMHDR& header) {
  if (spec_.kind == ControlKind::ListView && header.code == NM_DBLCLK) fire(events.on_double_click);
  if (spec_.kind == ControlKind::TabControl && header.code == TCN_SELCHANGE) {
    show_page(static_cast<int>(SendMessageW(hwnd_, TCM_GETCURSEL, 0, 0)));
    fire(events.on_change);
  }
}

void Win32Control::on_scroll() {
  if (spec_.kind == ControlKind::TrackBar) fire(events.on_change);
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
