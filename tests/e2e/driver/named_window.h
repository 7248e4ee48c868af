#pragma once
// A window of the test's own for a script to follow: a plain popup (not topmost, so the
// z-order is the tests') of a class and title the test names, on a thread of its own that
// pumps messages and logs every button message it gets with its screen point. It can be
// opened hidden and shown later, moved, and closed.
#include <windows.h>

#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace qzr::e2e {

struct NamedWindowOptions {
  std::wstring window_class = L"QzrTestNamed";
  std::wstring title = L"QZR named";
  RECT bounds{200, 150, 600, 450};  // screen pixels
  bool visible = true;
};

struct NamedWindowButton {
  UINT message = 0;
  POINT at{};  // screen pixels
};

class NamedWindow {
 public:
  using Options = NamedWindowOptions;

  explicit NamedWindow(Options options = {}) : options_(std::move(options)) {
    std::promise<HWND> created;
    auto ready = created.get_future();
    thread_ = std::thread([this, &created] { run(created); });
    hwnd_ = ready.get();
    if (!hwnd_) {
      thread_.join();
      throw std::runtime_error("cannot create the named window");
    }
  }
  ~NamedWindow() { close(); }
  NamedWindow(const NamedWindow&) = delete;
  NamedWindow& operator=(const NamedWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  void close() {
    if (!thread_.joinable()) return;
    PostMessageW(hwnd_, WM_CLOSE, 0, 0);
    thread_.join();
  }
  void show() { ShowWindow(hwnd_, SW_SHOWNOACTIVATE); }
  void move_to(int left, int top) {
    SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RECT rect() const {
    RECT r{};
    GetWindowRect(hwnd_, &r);
    return r;
  }
  std::vector<NamedWindowButton> buttons() const {
    std::lock_guard lock(mutex_);
    return buttons_;
  }
  size_t button_count() const {
    std::lock_guard lock(mutex_);
    return buttons_.size();
  }

 private:
  void run(std::promise<HWND>& created) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = options_.window_class.c_str();
    RegisterClassW(&wc);  // fails harmlessly when an earlier window registered the class
    const RECT& r = options_.bounds;
    HWND hwnd = CreateWindowExW(0, options_.window_class.c_str(), options_.title.c_str(),
                                WS_POPUP | (options_.visible ? WS_VISIBLE : 0), r.left, r.top, r.right - r.left,
                                r.bottom - r.top, nullptr, nullptr, instance, this);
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
      auto* self = static_cast<NamedWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<NamedWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, msg, wparam, lparam);
    switch (msg) {
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP: {
        POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
        ClientToScreen(hwnd, &p);
        std::lock_guard lock(self->mutex_);
        self->buttons_.push_back({msg, p});
        return 0;
      }
      case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
      case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
      default:
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    }
  }

  Options options_;
  HWND hwnd_ = nullptr;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<NamedWindowButton> buttons_;
};

}  // namespace qzr::e2e
