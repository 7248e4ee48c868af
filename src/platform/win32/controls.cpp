// What every control shares: the native window behind each ControlKind, its text, state and
// font, and the notifications it receives. The list controls, the tab control, the status bar
// and the edit have their own files.
#include <windows.h>
#include <commctrl.h>

#include "platform/win32/control_id.h"
#include "platform/win32/dpi.h"
#include "platform/win32/form.h"
#include "platform/win32/web_pane.h"
#include "platform/win32/wide.h"

namespace qzr::win32 {

namespace {

// The window property that leads from a native handle back to its object. It is stored as a
// Control*, and control_from_hwnd reads it as the same type, so the cast in create() must stay.
constexpr wchar_t kObjectProp[] = L"qzr.object";

std::string window_text(HWND hwnd) {
  int n = GetWindowTextLengthW(hwnd);
  // One more for the terminating null that GetWindowTextW writes. The length asked for first may
  // be larger than the real one, so the count from the second call decides.
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  n = GetWindowTextW(hwnd, text.data(), n + 1);
  return narrow(text.data(), n);
}

}  // namespace

Control* control_from_hwnd(HWND hwnd) {
  return static_cast<Control*>(GetPropW(hwnd, kObjectProp));
}

// Makes no window yet: until create() has run, hwnd_ is not usable.
Win32Control::Win32Control(Win32Form& form, const ControlSpec& spec, Win32Control* parent)
    : form_(form), spec_(spec), parent_(parent), color_(spec.color), visible_(spec.visible) {}

Win32Control::~Win32Control() {
  // Windows destroys child windows along with their parent, so the handle may already be dead. If
  // the window lives on, the property and the subclass must go, or later messages would reach a
  // deleted object.
  if (hwnd_ && IsWindow(hwnd_)) {
    RemovePropW(hwnd_, kObjectProp);
    if (spec_.kind == ControlKind::Edit) RemoveWindowSubclass(hwnd_, edit_proc, 1);
  }
  // Loaded without LR_SHARED in apply_dpi, so this object owns it.
  if (icon_) DestroyIcon(icon_);
}

// The window that children of this control are created in. A button on a page gets the page's
// window, while the page itself, whose parent is the tab control, gets the window that holds the
// tab control.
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
      style |= SS_NOPREFIX | (spec_.right_aligned ? SS_RIGHT : spec_.centered ? SS_CENTER : spec_.word_wrap ? SS_LEFT : SS_LEFTNOWORDWRAP);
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
      // The host makes its window visible itself.
      if (!spec_.visible) ShowWindow(hwnd_, SW_HIDE);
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
      add_columns();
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

// Also frees the previous icon, so it can be called again for a new DPI. Kinds other than the
// status bar and the image need nothing here.
void Win32Control::apply_dpi(UINT dpi) {
  if (spec_.kind == ControlKind::StatusBar) {
    set_parts(dpi);
  } else if (spec_.kind == ControlKind::Image && spec_.image_id) {
    if (icon_) DestroyIcon(icon_);
    // Only the width counts, as the icon is loaded square: 32 logical pixels become 48 at 144 DPI.
    int size = scale(spec_.bounds.w, dpi);
    icon_ = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(spec_.image_id), IMAGE_ICON,
                                          size, size, 0));
    SendMessageW(hwnd_, STM_SETICON, reinterpret_cast<WPARAM>(icon_), 0);
  }
}

std::string Win32Control::text() {
  // For these kinds the text is that of the selected item, or empty when nothing is selected.
  if (spec_.kind == ControlKind::ComboBox || spec_.kind == ControlKind::ListBox) {
    const int i = selected_index();
    return i >= 0 ? item(i) : std::string();
  }
  return window_text(hwnd_);
}

void Win32Control::set_text(const std::string& text) {
  // A page's caption is drawn by the tab control, so the parent has to change it; the page window
  // shows no text.
  if (spec_.kind == ControlKind::TabPage && parent_) {
    parent_->set_page_caption(this, text);
    return;
  }
  SetWindowTextW(hwnd_, widen(text).c_str());
}

// The control's own setting, not what is on screen: a control on a hidden page still answers true.
bool Win32Control::visible() { return visible_; }

void Win32Control::set_visible(bool visible) {
  visible_ = visible;
  // SW_SHOWNA shows the window without activating it.
  ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
}

bool Win32Control::enabled() { return IsWindowEnabled(hwnd_) != FALSE; }

void Win32Control::set_enabled(bool enabled) { EnableWindow(hwnd_, enabled ? TRUE : FALSE); }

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
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so the page must be switched here. For the same reason
    // on_change does not fire for a change made by the program.
    show_page(position);
  }
}

void Win32Control::set_color(uint32_t color) {
  color_ = color;
  // Makes panel_proc paint again, which then fetches the new colour.
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void Win32Control::set_picture(Picture picture) {
  picture_ = std::move(picture);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void Win32Control::navigate(const std::string& url) {
  // Without a browser host, as on the plain white pane, the call does nothing.
  if (web_) web_->navigate(url);
}

bool Win32Control::set_document_property(const std::vector<std::string>& path, const std::string& value) {
  return web_ && web_->set_document_property(path, value);
}

void Win32Control::fire(const std::function<void()>& handler) { form_.fire(handler); }

// Receives the notification code that reflect takes from the high word of WM_COMMAND. Windows
// sends EN_CHANGE for text set by the program too, whereas the two SELCHANGE codes follow only the
// user's choice.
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
  // The handler is tested here because the lambda below is never empty, even when on_column_click
  // is.
  if (spec_.kind == ControlKind::ListView && header.code == LVN_COLUMNCLICK && events.on_column_click) {
    // The cast holds because NMLISTVIEW begins with the NMHDR and this code comes with the full
    // structure.
    const int column = reinterpret_cast<const NMLISTVIEW&>(header).iSubItem;
    fire([this, column] { events.on_column_click(column); });
  }
  if (spec_.kind == ControlKind::TabControl && header.code == TCN_SELCHANGE) {
    // The selection has already moved when this arrives. The page is switched before on_change, so
    // the handler finds the new page in place.
    show_page(static_cast<int>(SendMessageW(hwnd_, TCM_GETCURSEL, 0, 0)));
    fire(events.on_change);
  }
}

void Win32Control::on_scroll() {
  // The kind of scroll is not looked at, so one drag of the thumb can fire on_change many times.
  if (spec_.kind == ControlKind::TrackBar) fire(events.on_change);
}

}  // namespace qzr::win32
