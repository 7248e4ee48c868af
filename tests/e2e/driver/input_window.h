#pragma once
// A window of the test's own for input the target window does not log: a topmost popup on a
// thread of its own that takes the focus and logs every button (the middle and extra ones
// included), wheel and key message it gets, with the message's wParam and lParam and its point.
// With an edit control when asked, which takes the keys once clicked and shows what they typed.
#include <windows.h>

#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace qzr::e2e {

struct InputMessage {
  UINT msg = 0;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
  // Mouse messages: the screen point. The wheels' lParam is on the screen, the buttons' in the
  // client area; under Wine 8 the horizontal wheel's is in the client area too (client_at).
  POINT at{};
  POINT client_at{};  // lParam's point taken as in the client area, on the screen
  bool shift = false;  // the window's thread saw Shift down with it
};

struct InputWindowOptions {
  RECT bounds{120, 120, 520, 420};  // screen pixels
  // An edit control over the lower half of the window.
  bool with_edit = false;
};

class InputWindow {
 public:
  using Options = InputWindowOptions;

  explicit InputWindow(Options options = {}) : options_(options) {
    std::promise<HWND> created;
    auto ready = created.get_future();
    thread_ = std::thread([this, &created] { run(created); });
    hwnd_ = ready.get();
    if (!hwnd_) {
      thread_.join();
      throw std::runtime_error("cannot create the input window");
    }
  }
  ~InputWindow() {
    PostMessageW(hwnd_, WM_CLOSE, 0, 0);
    thread_.join();
  }
  InputWindow(const InputWindow&) = delete;
  InputWindow& operator=(const InputWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  HWND edit() const { return edit_; }
  // The screen point at (dx, dy) from the window's top-left corner.
  POINT point(int dx, int dy) const { return {options_.bounds.left + dx, options_.bounds.top + dy}; }
  // The middle of the edit control, on the screen.
  POINT edit_point() const {
    RECT r{};
    GetWindowRect(edit_, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  std::vector<InputMessage> log() const {
    std::lock_guard lock(mutex_);
    return log_;
  }
  std::vector<InputMessage> log_of(UINT msg) const {
    std::vector<InputMessage> out;
    for (const InputMessage& m : log())
      if (m.msg == msg) out.push_back(m);
    return out;
  }
  // The edit's text, UTF-16 as it is (the tests type ASCII).
  std::wstring edit_text() const {
    wchar_t text[256] = {};
    SendMessageW(edit_, WM_GETTEXT, static_cast<WPARAM>(std::size(text)), reinterpret_cast<LPARAM>(text));
    return text;
  }

 private:
  static constexpr wchar_t kClass[] = L"QzrTestInput";

  void run(std::promise<HWND>& created) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kClass;
    RegisterClassW(&wc);  // fails harmlessly when an earlier window registered it
    const RECT& r = options_.bounds;
    HWND hwnd = CreateWindowExW(WS_EX_TOPMOST, kClass, L"QZR test input", WS_POPUP | WS_VISIBLE, r.left, r.top,
                                r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, this);
    if (hwnd && options_.with_edit) {
      const int w = r.right - r.left, h = r.bottom - r.top;
      edit_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, h / 2, w - 20,
                              30, hwnd, nullptr, instance, nullptr);
    }
    if (hwnd) {
      SetForegroundWindow(hwnd);
      SetFocus(hwnd);
    }
    created.set_value(hwnd);
    if (!hwnd) return;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_NCCREATE) {
      auto* self = static_cast<InputWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<InputWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, msg, wparam, lparam);
    switch (msg) {
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
      case WM_MBUTTONDOWN:
      case WM_MBUTTONUP:
      case WM_XBUTTONDOWN:
      case WM_XBUTTONUP:
      case WM_MOUSEWHEEL:
      case WM_MOUSEHWHEEL:
      case WM_KEYDOWN:
      case WM_KEYUP: {
        InputMessage m{msg, wparam, lparam, {}, {}, (GetKeyState(VK_SHIFT) & 0x8000) != 0};
        const POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
        m.client_at = p;
        ClientToScreen(hwnd, &m.client_at);
        m.at = msg == WM_MOUSEWHEEL || msg == WM_MOUSEHWHEEL ? p : m.client_at;
        {
          std::lock_guard lock(self->mutex_);
          self->log_.push_back(m);
        }
        return msg == WM_XBUTTONDOWN || msg == WM_XBUTTONUP ? TRUE : 0;
      }
      case WM_SYSCOMMAND:
        // A lone Alt would put the window into menu mode, where the keys under test get lost.
        if ((wparam & 0xFFF0) == SC_KEYMENU) return 0;
        break;
      case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
      case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
      default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wparam, lparam);
  }

  Options options_;
  HWND hwnd_ = nullptr;
  HWND edit_ = nullptr;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<InputMessage> log_;
};

}  // namespace qzr::e2e
