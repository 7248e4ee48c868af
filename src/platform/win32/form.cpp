// The form: its window class, its window procedure, showing, modal runs and closing.
#include "platform/win32/form.h"

#include <windows.h>
#include <commctrl.h>

#include "platform/platform.h"
#include "platform/win32/dpi.h"
#include "platform/win32/wide.h"
#include "resource_ids.h"

namespace qzr::win32 {

namespace {

HINSTANCE instance() { return GetModuleHandleW(nullptr); }

}  // namespace

// The window is created without WS_VISIBLE, so it stays hidden until show() or show_modal(), and
// controls can be added before it appears.
Win32Form::Win32Form(Platform& platform, const FormSpec& spec, Win32Form* owner)
    : platform_(platform), spec_(spec), owner_(owner) {
  register_classes();
  std::wstring class_name = widen(spec.window_class);
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  // A class is registered once per window_class name. A later form with the same name reuses it,
  // including the icon chosen by the first.
  if (!GetClassInfoExW(instance(), class_name.c_str(), &existing)) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = form_proc;
    wc.hInstance = instance();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // Win32 takes a system colour index plus one here, which keeps index 0 distinct from a null
    // brush.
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
  // Passing this lets form_proc store it at WM_NCCREATE. hwnd_ is therefore set before the call
  // returns, and messages sent during creation already reach handle().
  hwnd_ = CreateWindowExW(ex_style, class_name.c_str(), widen(spec.caption).c_str(), style,
                          centre.x - w / 2, centre.y - h / 2, w, h, owner_hwnd, nullptr, instance(), this);
  // The window can report another DPI than the one predicted for the centre point. Its size is
  // then computed again, and dpi_ has to be final before the font is made and controls are placed.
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
  // The window goes first, so on_destroy and the last messages still find the control objects. The
  // font goes last because the controls draw with it.
  destroy();
  controls_.clear();
  if (font_) DeleteObject(font_);
}

void Win32Form::make_font() {
  // Controls still hold the old handle after this, so a caller with existing controls must follow
  // with relayout(), which hands them the new font.
  if (font_) DeleteObject(font_);
  LOGFONTW lf{};
  lf.lfHeight = scale(spec_.font_height, dpi_);
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = CLEARTYPE_QUALITY;
  std::wstring face = widen(spec_.font_name);
  // At most 31 of the 32 characters are copied. The structure was zeroed, so a longer name is cut
  // and still ends in a null.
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
  // Messages that arrive before WM_NCCREATE, such as WM_GETMINMAXINFO, have no object yet and get
  // the default treatment.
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
    case WM_COPYDATA: {
      // Another process's bytes: bounded before they are copied, as any input from outside.
      constexpr DWORD kCopyDataMaxBytes = 64 * 1024;
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
      if (!data || data->cbData > kCopyDataMaxBytes || (data->cbData && !data->lpData)) return 0;
      const uint32_t tag = static_cast<uint32_t>(data->dwData);
      const std::string bytes(static_cast<const char*>(data->lpData), data->cbData);
      intptr_t answer = 0;
      fire([this, tag, &bytes, &answer] {
        if (events.on_copy_data) answer = events.on_copy_data(tag, bytes);
      });
      return answer;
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

// The native control must exist before it gets a font and a place. The returned reference survives
// later additions, since the vector moves only the owning pointers. A tab page with a parent is
// handed to that parent instead of being placed here.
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
  // With duplicate names the control added first wins.
  for (auto& c : controls_)
    if (c->name() == name) return c.get();
  return nullptr;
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
  // The state is reset before show() because on_show may already call end_modal(). With
  // end_modal(IDOK) there, the loop is never entered and IDOK is returned.
  modal_ended_ = false;
  modal_result_ = IDCANCEL;  // what a form closed without an answer returns
  show();
  SetForegroundWindow(hwnd_);
  MessagePump& pump = platform_.pump();
  Clock& clock = platform_.clock();
  while (!modal_ended_ && !destroyed_ && !pump.quit_requested()) {
    pump.process_messages();
    // The messages just processed may have ended the run. Without this second check the loop could
    // sit in the wait for up to 60 seconds before noticing.
    if (modal_ended_ || destroyed_ || pump.quit_requested()) break;
    pump.wait_message_until(clock.now_ms() + 60000.0);
  }
  modal_running_ = false;
  if (owner) {
    // The owner is enabled before this form is hidden; otherwise Windows could find it disabled
    // and activate another program's window.
    EnableWindow(owner, TRUE);
    SetActiveWindow(owner);
  }
  // A form ended by end_modal() is only hidden, so it can be shown again. One closed by the user
  // has already lost its window.
  if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
  return modal_result_;
}

void Win32Form::end_modal(int result) {
  // Nothing is closed here: show_modal() notices the flag once the current message processing
  // returns.
  modal_result_ = result;
  modal_ended_ = true;
}

void Win32Form::close() {
  // SendMessageW runs the close query before returning, so the window may be gone when close()
  // returns.
  if (hwnd_) SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void Win32Form::destroy() {
  // DestroyWindow delivers WM_DESTROY and WM_NCDESTROY before it returns, which clears hwnd_; a
  // second call therefore does nothing.
  if (hwnd_ && !destroyed_) DestroyWindow(hwnd_);
}

bool Win32Form::minimized() { return hwnd_ && IsIconic(hwnd_); }

void Win32Form::minimize() { ShowWindow(hwnd_, SW_MINIMIZE); }

void Win32Form::restore() {
  if (!hwnd_) return;
  // A visible maximized window is left alone, because SW_RESTORE would shrink it to its normal
  // size.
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
    // The window is shown directly rather than through show(), so on_show does not fire.
    ShowWindow(hwnd_, SW_SHOW);
  }
}

}  // namespace qzr::win32
