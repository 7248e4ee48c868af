#include "platform/win32/pump.h"

#include <cwchar>

namespace qzr::win32 {
namespace {

// The window whose dialog manager should see a message for window, or nullptr.
HWND dialog_for(HWND window) {
  if (!window) return nullptr;
  HWND root = GetAncestor(window, GA_ROOT);
  if (!root) return nullptr;
  if (GetWindowLongPtrW(root, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) return root;
  wchar_t name[8];
  if (GetClassNameW(root, name, 8) == 6 && std::wcscmp(name, L"#32770") == 0) return root;
  return nullptr;
}

}  // namespace

Win32MessagePump::Win32MessagePump(Clock& clock) : wait_(clock) {
  // Makes sure the thread has its message queue before the first wait looks at it.
  MSG msg;
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
}

void Win32MessagePump::process_messages() {
  MSG msg;
  // The queue's status before each look: a look that finds nothing yields the processor under
  // Wine (MessageWait::message_pending says what that costs).
  while (MessageWait::message_pending() && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Kept as our flag, which the main loop checks; re-posting it would end the modal loops
      // of message boxes instead.
      quit_requested_ = true;
      return;
    }
    dispatch(msg);
  }
}

bool Win32MessagePump::wait_message_until(double deadline_ms) { return wait_.wait_until(deadline_ms); }

bool Win32MessagePump::wait_after_look_until(double deadline_ms) {
  return wait_.wait_until(deadline_ms, /*queue_looked_at=*/true);
}

void Win32MessagePump::run_main_loop() {
  MSG msg;
  while (!quit_requested_) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) {  // WM_QUIT, or a queue we cannot read
      quit_requested_ = true;
      return;
    }
    dispatch(msg);
  }
}

void Win32MessagePump::quit() {
  quit_requested_ = true;
  PostQuitMessage(0);
}

void Win32MessagePump::dispatch(MSG& msg) {
  if (HWND dialog = dialog_for(msg.hwnd); dialog && IsDialogMessageW(dialog, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

}  // namespace qzr::win32
