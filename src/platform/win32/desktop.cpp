#include "platform/win32/desktop.h"

#include <algorithm>

#include "platform/ui.h"
#include "platform/win32/dpi.h"
#include "platform/win32/message_window.h"
#include "platform/win32/wide.h"

namespace qzr::win32 {

namespace {

HWND hwnd_of(Form& form) { return reinterpret_cast<HWND>(form.native_handle()); }

}  // namespace

Win32Desktop::~Win32Desktop() {
  if (instance_token_) CloseHandle(instance_token_);
}

Point Win32Desktop::cursor_pos() {
  POINT p{};
  GetCursorPos(&p);
  return {p.x, p.y};
}

void Win32Desktop::set_cursor_pos(Point p) { SetCursorPos(p.x, p.y); }

uint32_t Win32Desktop::screen_pixel(Point p) {
  // The screen's device context spans the whole virtual screen, left monitors included.
  if (screen_dc_) return GetPixel(screen_dc_, p.x, p.y);
  HDC dc = GetDC(nullptr);
  COLORREF color = GetPixel(dc, p.x, p.y);
  ReleaseDC(nullptr, dc);
  return color;
}

void Win32Desktop::let_screen_go() {
  if (screen_holds_ == 0 && screen_keeps_ == 0 && screen_dc_) {
    ReleaseDC(nullptr, screen_dc_);
    screen_dc_ = nullptr;
  }
}

class Win32ScreenHold : public ScreenHold {
 public:
  explicit Win32ScreenHold(Win32Desktop& desktop) : desktop_(desktop) {
    if (desktop_.screen_holds_++ == 0) {
      if (!desktop_.screen_dc_) desktop_.screen_dc_ = GetDC(nullptr);
      desktop_.held_screen_ = desktop_.screen_dc_;
    }
  }
  ~Win32ScreenHold() override {
    // What a run of reads looked at is not kept past it, even where the context is.
    if (--desktop_.screen_holds_ == 0 && desktop_.held_screen_) {
      desktop_.screen_bitmap_.release();
      desktop_.held_virtual_screen_.reset();
      desktop_.held_monitors_.reset();
      desktop_.held_screen_ = nullptr;
    }
    desktop_.let_screen_go();
  }

 private:
  Win32Desktop& desktop_;
};

class Win32ScreenKeep : public ScreenHold {
 public:
  explicit Win32ScreenKeep(Win32Desktop& desktop) : desktop_(desktop) { ++desktop_.screen_keeps_; }
  ~Win32ScreenKeep() override {
    --desktop_.screen_keeps_;
    desktop_.let_screen_go();
  }

 private:
  Win32Desktop& desktop_;
};

std::unique_ptr<ScreenHold> Win32Desktop::hold_screen() { return std::make_unique<Win32ScreenHold>(*this); }
std::unique_ptr<ScreenHold> Win32Desktop::keep_screen() { return std::make_unique<Win32ScreenKeep>(*this); }

void Win32Desktop::mouse_button(uint32_t button) { mouse_buttons({button}, std::nullopt); }

void Win32Desktop::mouse_button_at(Point p, uint32_t button) { mouse_buttons({button}, p); }

void Win32Desktop::mouse_buttons(const std::vector<uint32_t>& buttons, const std::optional<Point>& at) {
  // One call for all of them: under Wine each SendInput is a round trip to the server.
  std::vector<INPUT> inputs;
  inputs.reserve(buttons.size());
  for (uint32_t button : buttons) inputs.push_back(button_input(button, at));
  if (!inputs.empty()) SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

INPUT Win32Desktop::button_input(uint32_t button, const std::optional<Point>& at, int32_t data) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = button;
  // A negative wheel delta goes as its two's complement.
  input.mi.mouseData = static_cast<DWORD>(data);
  if (at) {
    // Wine may put the pointer back where it was just after SetCursorPos (a late X motion
    // event), for a moment or, on a loaded machine, for longer; a button without a position
    // then lands there. So the button carries the place: a move to where the pointer already
    // is, in the same input.
    input.mi.dwFlags |= MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    const ScreenRect screen = virtual_screen();
    const int left = screen.left, top = screen.top;
    const int width = std::max(1, screen.width);
    const int height = std::max(1, screen.height);
    // Rounded up: Wine truncates the normalised coordinate back to pixels.
    input.mi.dx = static_cast<LONG>((int64_t{at->x - left} * 65536 + width - 1) / width);
    input.mi.dy = static_cast<LONG>((int64_t{at->y - top} * 65536 + height - 1) / height);
  }
  return input;
}

void Win32Desktop::send_events(const std::vector<InputEvent>& events) {
  std::vector<INPUT> inputs;
  inputs.reserve(events.size());
  for (const InputEvent& e : events) {
    if (e.kind == InputEvent::Kind::Mouse) {
      inputs.push_back(button_input(e.flags, e.at, e.data));
      continue;
    }
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = static_cast<WORD>(e.vk);
    // Wine passes the scan code through to the window's message as it is, 0 included, where
    // a keyboard would give the key's own.
    input.ki.wScan = static_cast<WORD>(e.scan != 0 ? e.scan : MapVirtualKeyW(static_cast<UINT>(e.vk), MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (e.extended ? KEYEVENTF_EXTENDEDKEY : 0) | (e.up ? KEYEVENTF_KEYUP : 0);
    inputs.push_back(input);
  }
  if (!inputs.empty()) SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

namespace {

// One low-level keyboard hook at a time: the hook procedure is a plain function and finds the
// handler here.
class Win32KeyboardHook;
Win32KeyboardHook* g_keyboard_hook = nullptr;

class Win32KeyboardHook : public KeyboardHook {
 public:
  explicit Win32KeyboardHook(std::function<void(const HookedKey&)> on_key)
      : on_key_(std::move(on_key)), window_([this](UINT msg, WPARAM wparam, LPARAM lparam) {
          if (msg != kKeyMessage) return false;
          on_key_({.vk = static_cast<int32_t>(wparam),
                   .windows_held = (lparam & kWindowsHeld) != 0,
                   .control_held = (lparam & kControlHeld) != 0});
          return true;
        }) {}
  ~Win32KeyboardHook() override {
    if (hook_) UnhookWindowsHookEx(hook_);
    if (g_keyboard_hook == this) g_keyboard_hook = nullptr;
  }
  bool install() {
    previous_ = g_keyboard_hook;
    g_keyboard_hook = this;
    hook_ = SetWindowsHookExW(WH_KEYBOARD_LL, proc, GetModuleHandleW(nullptr), 0);
    if (!hook_) g_keyboard_hook = previous_;
    return hook_ != nullptr;
  }

 private:
  static constexpr UINT kKeyMessage = WM_APP + 1;
  static constexpr LPARAM kWindowsHeld = 1;
  static constexpr LPARAM kControlHeld = 2;

  // Posts and returns: the system drops a low-level hook whose callback once takes too long.
  static LRESULT CALLBACK proc(int code, WPARAM wparam, LPARAM lparam) {
    if (code >= 0 && g_keyboard_hook) {
      const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lparam);
      Win32KeyboardHook* self = g_keyboard_hook;
      const bool windows = (GetAsyncKeyState(VK_LWIN) | GetAsyncKeyState(VK_RWIN)) & 0x8000;
      const bool control = GetAsyncKeyState(VK_CONTROL) & 0x8000;
      PostMessageW(self->window_.hwnd(), kKeyMessage, event->vkCode,
                   (windows ? kWindowsHeld : 0) | (control ? kControlHeld : 0));
      return CallNextHookEx(self->hook_, code, wparam, lparam);
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
  }

  std::function<void(const HookedKey&)> on_key_;
  MessageWindow window_;
  HHOOK hook_ = nullptr;
  Win32KeyboardHook* previous_ = nullptr;
};

}  // namespace

std::unique_ptr<KeyboardHook> Win32Desktop::install_keyboard_hook(std::function<void(const HookedKey&)> on_key) {
  auto hook = std::make_unique<Win32KeyboardHook>(std::move(on_key));
  if (!hook->install()) return nullptr;
  return hook;
}

bool Win32Desktop::register_hotkey(Form& form, int32_t id, uint32_t modifiers, int32_t vk) {
  HWND window = hwnd_of(form);
  if (!RegisterHotKey(window, id, modifiers, static_cast<UINT>(vk))) return false;
  // The system names no hotkey it holds, so the program keeps its own list.
  hotkeys_[{window, id}] = {modifiers & kHotkeyModifierMask, vk};
  return true;
}

void Win32Desktop::unregister_hotkey(Form& form, int32_t id) {
  HWND window = hwnd_of(form);
  UnregisterHotKey(window, id);
  hotkeys_.erase({window, id});
}

bool Win32Desktop::holds_hotkey(uint32_t modifiers, int32_t vk) {
  const Hotkey wanted{modifiers & kHotkeyModifierMask, vk};
  for (const auto& [owner, hotkey] : hotkeys_) {
    // A window destroyed without unregistering has lost its hotkeys with it.
    if (hotkey == wanted && IsWindow(owner.first)) return true;
  }
  return false;
}

bool Win32Desktop::key_held(int32_t vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

void Win32Desktop::message_beep(uint32_t type) { MessageBeep(type); }

uint32_t Win32Desktop::register_window_message(const std::string& name) {
  return RegisterWindowMessageW(widen(name).c_str());
}

bool Win32Desktop::input_desktop_locked() {
  // The lock screen and the secure desktop cannot be opened by the user's programs; another
  // desktop that can is not the one the user works on either.
  HDESK desk = OpenInputDesktop(0, FALSE, DESKTOP_READOBJECTS);
  if (!desk) return true;
  wchar_t name[64] = {};
  DWORD needed = 0;
  const bool named = GetUserObjectInformationW(desk, UOI_NAME, name, sizeof name, &needed);
  CloseDesktop(desk);
  return !named || lstrcmpiW(name, L"Default") != 0;
}

bool Win32Desktop::top_level_window_exists(const std::string& window_class) {
  return FindWindowW(widen(window_class).c_str(), nullptr) != nullptr;
}

bool Win32Desktop::claim_instance(const std::string& name) {
  HANDLE token = CreateMutexW(nullptr, FALSE, widen("Local\\" + name).c_str());
  if (!token) return true;  // no token to be had: the window check alone decides
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(token);
    return false;
  }
  instance_token_ = token;
  return true;
}

ScreenRect Win32Desktop::virtual_screen() {
  if (held_screen_ && held_virtual_screen_) return *held_virtual_screen_;
  // Under Wine each of these asks the server, 0.1 to 1.5 ms: a hold asks once, and outside one
  // a look serves for a second (a click at 1 ms asks every cycle; the screen rarely changes).
  const ULONGLONG now = GetTickCount64();
  if (held_screen_ || !screen_known_ || now - screen_asked_ >= kScreenFreshMs) {
    screen_ = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
               GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    screen_asked_ = now;
    screen_known_ = true;
  }
  if (held_screen_) held_virtual_screen_ = screen_;
  return screen_;
}

int32_t Win32Desktop::primary_dpi() { return static_cast<int32_t>(dpi_for_point({0, 0})); }

std::vector<int32_t> Win32Desktop::area_dpis(const ScreenRect& area) {
  std::vector<int32_t> dpis;
  const RECT wanted{area.left, area.top, area.left + area.width, area.top + area.height};
  for (const RECT& m : held_monitors_ ? *held_monitors_ : monitor_rects()) {
    RECT common;
    if (IntersectRect(&common, &wanted, &m)) dpis.push_back(static_cast<int32_t>(dpi_for_point({m.left, m.top})));
  }
  return dpis;
}

void Win32Desktop::copy_screen(const ScreenRect& area, std::vector<uint32_t>& pixels) {
  if (held_screen_) {
    if (!held_monitors_) held_monitors_ = monitor_rects();
    return copy_screen_area(held_screen_, screen_bitmap_, *held_monitors_, area, pixels);
  }
  HDC dc = GetDC(nullptr);
  ScreenBitmap bitmap;
  copy_screen_area(dc, bitmap, monitor_rects(), area, pixels);
  ReleaseDC(nullptr, dc);
}

void Win32Desktop::trim_working_set() {
  // Every system this program runs on is of the NT family.
  SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}

}  // namespace qzr::win32
