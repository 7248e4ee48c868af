#include "platform/win32/desktop.h"

#include "platform/ui.h"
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

bool Win32Desktop::register_hotkey(Form& form, int32_t id, uint32_t modifiers, int32_t vk) {
  return RegisterHotKey(hwnd_of(form), id, modifiers, static_cast<UINT>(vk)) != FALSE;
}

void Win32Desktop::unregister_hotkey(Form& form, int32_t id) { UnregisterHotKey(hwnd_of(form), id); }

bool Win32Desktop::key_held(int32_t vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

void Win32Desktop::message_beep(uint32_t type) { MessageBeep(type); }

uint32_t Win32Desktop::register_window_message(const std::string& name) {
  return RegisterWindowMessageW(widen(name).c_str());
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

void Win32Desktop::trim_working_set() {
  // Every system this program runs on is of the NT family.
  SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}

}  // namespace qzr::win32
