/*
 * Routes a hidden message-only window's messages to one std::function. The constructor passes this
 * through CreateWindowExW, proc stores it in the window's user data on WM_NCCREATE, and later
 * messages find the object there. What the function declines goes to DefWindowProcW.
 */
#include "platform/win32/message_window.h"

namespace qzr::win32 {

namespace {

constexpr wchar_t kClass[] = L"QzrMessageWindow";

}  // namespace

MessageWindow::MessageWindow(std::function<bool(UINT, WPARAM, LPARAM)> on_message)
    : on_message_(std::move(on_message)) {
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    return RegisterClassW(&wc) != 0;
  }();
  (void)registered;
  hwnd_ = CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), this);
}

MessageWindow::~MessageWindow() {
  if (hwnd_) {
    // Messages sent during DestroyWindow, such as WM_DESTROY, then find no object and get the
    // default handling.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

LRESULT CALLBACK MessageWindow::proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_NCCREATE)
    SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams));
  auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self && self->on_message_) {
    // A handler's error must not unwind through the system's message dispatch.
    try {
      // WM_NCCREATE comes here too and must be declined: answering it with 0 makes CreateWindowExW
      // fail.
      if (self->on_message_(msg, wparam, lparam)) return 0;
    } catch (...) {
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

}  // namespace qzr::win32
