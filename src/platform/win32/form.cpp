#include "platform/win32/form.h"

#include <windows.h>
#include <commctrl.h>

#include "platform/platform.h"
#include "platform/win32/dpi.h"
#include "platform/win32/wide.h"
#include "resource_ids.h"

namespace qzr::win32 {

namespace {

constexpr wchar_t kPageClass[] = L"QzrPage";
constexpr wchar_t kPanelClass[] = L"QzrPanel";
constexpr wchar_t kObjectProp[] = L"qzr.object";

LRESULT CALLBACK page_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  if (Win32Form::reflect(msg, wparam, lparam, &result)) return result;
  return DefWindowProcW(hwnd, msg, wparam, lparam);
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
    EndPaint(hwnd, &ps);
    return 0;
  }
  if (msg == WM_ERASEBKGND) return 1;
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

HINSTANCE instance() { return GetModuleHandleW(nullptr); }

}  // namespace

Control* control_from_hwnd(HWND hwnd) {
  return static_cast<Control*>(GetPropW(hwnd, kObjectProp));
}

void Win32Form::register_classes() {
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.hInstance = instance();
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpfnWndProc = page_proc;
  wc.lpszClassName = kPageClass;
  RegisterClassExW(&wc);
  wc.lpfnWndProc = panel_proc;
  wc.lpszClassName = kPanelClass;
  wc.hbrBackground = nullptr;
  RegisterClassExW(&wc);
}

bool Win32Form::reflect(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  switch (msg) {
    case WM_COMMAND:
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
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      *result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      return true;
    }
    default:
      return false;
  }
}

Win32Form::Win32Form(Platform& platform, const FormSpec& spec, Win32Form* owner)
    : platform_(platform), spec_(spec), owner_(owner) {
  register_classes();
  std::wstring class_name = widen(spec.window_class);
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (!GetClassInfoExW(instance(), class_name.c_str(), &existing)) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = form_proc;
    wc.hInstance = instance();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = class_name.c_str();
    // Every window of the program shows the program's icon unless it names another.
    const int icon_id = spec.icon_id ? spec.icon_id : QZR_ICON_APP;
    {
      wc.hIcon = static_cast<HICON>(LoadImageW(instance(), MAKEINTRESOURCEW(icon_id), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
      wc.hIconSm = static_cast<HICON>(LoadImageW(instance(), MAKEINTRESOURCEW(icon_id), IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON),
                                                 GetSystemMetrics(SM_CYSMICON), 0));
    }
    RegisterClassExW(&wc);
  }

  // No WS_CLIPCHILDREN: a group box paints only its frame and relies on the form beneath it.
  DWORD style = WS_OVERLAPPED | WS_CAPTION;
  if (spec.system_menu) style |= WS_SYSMENU;
  if (spec.minimize_box) style |= WS_MINIMIZEBOX;
  if (spec.maximize_box) style |= WS_MAXIMIZEBOX;
  DWORD ex_style = WS_EX_CONTROLPARENT;

  // Centred on the primary monitor's work area, sized for that monitor's DPI.
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  POINT centre{(work.left + work.right) / 2, (work.top + work.bottom) / 2};
  dpi_ = dpi_for_point(centre);
  RECT frame{0, 0, scale(spec.client_w, dpi_), scale(spec.client_h, dpi_)};
  adjust_window_rect(&frame, style, ex_style, dpi_);
  int w = frame.right - frame.left, h = frame.bottom - frame.top;

  HWND owner_hwnd = owner ? owner->hwnd() : nullptr;
  hwnd_ = CreateWindowExW(ex_style, class_name.c_str(), widen(spec.caption).c_str(), style,
                          centre.x - w / 2, centre.y - h / 2, w, h, owner_hwnd, nullptr, instance(), this);
  UINT actual = dpi_for_window(hwnd_);
  if (actual != dpi_) {
    dpi_ = actual;
    RECT again{0, 0, scale(spec.client_w, dpi_), scale(spec.client_h, dpi_)};
    adjust_window_rect(&again, style, ex_style, dpi_);
    SetWindowPos(hwnd_, nullptr, 0, 0, again.right - again.left, again.bottom - again.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  make_font();
}

Win32Form::~Win32Form() {
  destroy();
  controls_.clear();
  if (font_) DeleteObject(font_);
}

void Win32Form::make_font() {
  if (font_) DeleteObject(font_);
  LOGFONTW lf{};
  lf.lfHeight = scale(spec_.font_height, dpi_);
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = CLEARTYPE_QUALITY;
  std::wstring face = widen(spec_.font_name);
  wcsncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  font_ = CreateFontIndirectW(&lf);
}

LRESULT CALLBACK Win32Form::form_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    auto* self = static_cast<Win32Form*>(create->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Win32Form*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, msg, wparam, lparam);
  return self->handle(msg, wparam, lparam);
}

LRESULT Win32Form::handle(UINT msg, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  if (reflect(msg, wparam, lparam, &result)) return result;
  switch (msg) {
    case WM_HOTKEY: {
      int32_t id = static_cast<int32_t>(wparam);
      fire([this, id] {
        if (events.on_hotkey) events.on_hotkey(id);
      });
      return 0;
    }
    case WM_TIMER: {
      auto it = timers_.find(wparam);
      if (it != timers_.end()) it->second->tick();
      return 0;
    }
    case WM_CLOSE: {
      bool allow = true;
      if (const auto query = events.on_close_query) {
        allow = false;  // an error in the query keeps the form open
        fire([&] { allow = query(); });
      }
      if (allow) destroy();
      return 0;
    }
    case WM_SIZE:
      if (wparam == SIZE_MINIMIZED) {
        was_minimized_ = true;
        fire([this] {
          if (events.on_minimize) events.on_minimize();
        });
      } else if (wparam == SIZE_RESTORED && was_minimized_) {
        was_minimized_ = false;
        fire([this] {
          if (events.on_restore) events.on_restore();
        });
      }
      return 0;
    case WM_DPICHANGED: {
      dpi_ = HIWORD(wparam);
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      make_font();
      relayout();
      return 0;
    }
    case WM_DESTROY:
      fire([this] {
        if (events.on_destroy) events.on_destroy();
      });
      return 0;
    case WM_NCDESTROY: {
      HWND gone = hwnd_;
      SetWindowLongPtrW(gone, GWLP_USERDATA, 0);
      hwnd_ = nullptr;
      destroyed_ = true;
      modal_ended_ = true;
      return DefWindowProcW(gone, msg, wparam, lparam);
    }
    default:
      break;
  }
  if (msg >= WM_USER || (msg >= 0xC000 && msg <= 0xFFFF)) {
    bool handled = false;
    WindowMessage m{msg, wparam, lparam};
    fire([this, &m, &handled] {
      if (events.on_message) handled = events.on_message(m);
    });
    if (handled) return 0;
  }
  return DefWindowProcW(hwnd_, msg, wparam, lparam);
}

void Win32Form::fire(const std::function<void()>& handler) { run_handler(handler, platform_.error_report()); }

Control& Win32Form::add(const ControlSpec& spec, Control* parent) {
  auto control = std::make_unique<Win32Control>(*this, spec, static_cast<Win32Control*>(parent));
  Win32Control& ref = *control;
  controls_.push_back(std::move(control));
  ref.create();
  ref.apply_font(font_);
  if (ref.kind() == ControlKind::TabPage && ref.parent()) {
    ref.parent()->add_page(&ref);
  } else {
    place(ref);
  }
  return ref;
}

Control* Win32Form::find(const std::string& name) {
  for (auto& c : controls_)
    if (c->name() == name) return c.get();
  return nullptr;
}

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

void Win32Form::show() {
  ShowWindow(hwnd_, SW_SHOW);
  UpdateWindow(hwnd_);
  fire(events.on_show);
}

void Win32Form::hide() { ShowWindow(hwnd_, SW_HIDE); }

int Win32Form::show_modal() {
  HWND owner = owner_ ? owner_->hwnd() : nullptr;
  if (owner) EnableWindow(owner, FALSE);
  modal_running_ = true;
  modal_ended_ = false;
  modal_result_ = IDCANCEL;  // what a form closed without an answer returns
  show();
  SetForegroundWindow(hwnd_);
  MessagePump& pump = platform_.pump();
  Clock& clock = platform_.clock();
  while (!modal_ended_ && !destroyed_ && !pump.quit_requested()) {
    pump.process_messages();
    if (modal_ended_ || destroyed_ || pump.quit_requested()) break;
    pump.wait_message_until(clock.now_ms() + 60000.0);
  }
  modal_running_ = false;
  if (owner) {
    EnableWindow(owner, TRUE);
    SetActiveWindow(owner);
  }
  if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
  return modal_result_;
}

void Win32Form::end_modal(int result) {
  modal_result_ = result;
  modal_ended_ = true;
}

void Win32Form::close() {
  if (hwnd_) SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void Win32Form::destroy() {
  if (hwnd_ && !destroyed_) DestroyWindow(hwnd_);
}

bool Win32Form::minimized() { return hwnd_ && IsIconic(hwnd_); }

void Win32Form::minimize() { ShowWindow(hwnd_, SW_MINIMIZE); }

void Win32Form::restore() {
  if (!hwnd_) return;
  if (IsIconic(hwnd_) || !IsWindowVisible(hwnd_)) ShowWindow(hwnd_, SW_RESTORE);
}

void Win32Form::bring_to_front() {
  if (hwnd_) SetForegroundWindow(hwnd_);
}

void Win32Form::set_taskbar_button(bool shown) {
  // A hidden window has no taskbar button; the tray icon stays the way back.
  if (!hwnd_) return;
  if (!shown) {
    ShowWindow(hwnd_, SW_HIDE);
  } else if (!IsWindowVisible(hwnd_)) {
    ShowWindow(hwnd_, SW_SHOW);
  }
}

Win32Timer::Win32Timer(Win32Form& form, int interval_ms, bool enabled)
    : form_(form), interval_(interval_ms), enabled_(enabled) {
  static UINT_PTR next_id = 1;
  id_ = next_id++;
  form_.add_timer(id_, this);
  apply();
}

Win32Timer::~Win32Timer() {
  if (form_.hwnd()) KillTimer(form_.hwnd(), id_);
  form_.remove_timer(id_);
}

void Win32Timer::set_enabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  apply();
}

void Win32Timer::set_interval_ms(int ms) {
  interval_ = ms;
  apply();
}

void Win32Timer::apply() {
  if (!form_.hwnd()) return;
  if (enabled_ && interval_ > 0) {
    SetTimer(form_.hwnd(), id_, static_cast<UINT>(interval_), nullptr);
  } else {
    KillTimer(form_.hwnd(), id_);
  }
}

void Win32Timer::tick() {
  if (!enabled_) return;
  form_.fire([this] {
    if (on_timer) on_timer();
  });
}

}  // namespace qzr::win32
