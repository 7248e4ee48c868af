#pragma once
// The recorder's two hook libraries, MH.DLL and KH.DLL, loaded from the executable's folder.
//
// MH.DLL, StartHook(window, base) .. StopHook(): posts to window
//   base + 0 left down, + 1 left up, + 2 right down, + 3 right up,
//   + 4 left double-click (right after the base + 0 of the second down),
//   + 5 middle down, + 6 middle up, + 7 extra button down, + 8 extra button up,
//   + 9 vertical wheel, + 10 horizontal wheel;
//   lParam = MAKELPARAM(x, y) in screen pixels; wParam = the event's time stamp (ms) up to
//   base + 6, the event's mouseData from base + 7 on (high word: XBUTTON1 or XBUTTON2, or the
//   wheel's signed delta).
// KH.DLL, EnableHotKeyHook() .. DisableHotKeyHook(): posts to the process's "TForm_mainb"
//   window the message registered for the name group * 300 + vk (RegisterWindowMessage of the
//   decimal text), group 0 key down, 1 key up, 2 system key down, 3 system key up;
//   wParam = vk, lParam = the event's time stamp (ms); right after it the message registered
//   as kKeyCodesMessageName with wParam = MAKEWPARAM(vk, scan code) and lParam = the event's
//   LLKHF_ flags, LLKHF_UP set exactly for the ups. Key events with vk 0 post nothing.
// Both report injected input too, never swallow an event, and run their low-level hooks on the
// thread that started them, which must pump messages: call all four from the window thread.
#include <windows.h>

#include "platform/hook_libraries.h"

namespace qzr::win32 {

using StartHookFn = BOOL(WINAPI*)(HWND window, UINT base_message);
using StopHookFn = BOOL(WINAPI*)();
using EnableHotKeyHookFn = BOOL(WINAPI*)();
using DisableHotKeyHookFn = BOOL(WINAPI*)();

class HookLibraries {
 public:
  // Throws AppError naming the library or the operation that cannot be loaded.
  HookLibraries();
  ~HookLibraries();
  HookLibraries(const HookLibraries&) = delete;
  HookLibraries& operator=(const HookLibraries&) = delete;

  // The results tell whether the hook is installed; the recorder ignores them.
  bool start_hook(HWND window, UINT base_message = kMouseHookBaseMessage) const {
    return start_hook_(window, base_message) != FALSE;
  }
  bool stop_hook() const { return stop_hook_() != FALSE; }
  bool enable_hot_key_hook() const { return enable_hot_key_hook_() != FALSE; }
  bool disable_hot_key_hook() const { return disable_hot_key_hook_() != FALSE; }

  HMODULE mouse_library() const { return mh_; }
  HMODULE key_library() const { return kh_; }

 private:
  HMODULE mh_ = nullptr;
  HMODULE kh_ = nullptr;
  StartHookFn start_hook_ = nullptr;
  StopHookFn stop_hook_ = nullptr;
  EnableHotKeyHookFn enable_hot_key_hook_ = nullptr;
  DisableHotKeyHookFn disable_hot_key_hook_ = nullptr;
};

}  // namespace qzr::win32
