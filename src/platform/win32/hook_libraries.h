#pragma once
// The recorder's two hook libraries, MH.DLL and KH.DLL, loaded from the executable's folder.
//
// MH.DLL, StartHook(window, base) .. StopHook(): posts the buttons and wheels to window;
// KH.DLL, EnableHotKeyHook() .. DisableHotKeyHook(): posts the key events to the process's
// "TForm_mainb" window. What each message carries is platform/hook_protocol.h's.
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
