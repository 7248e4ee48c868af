#pragma once
// A window of the test's own for QZR to click on: a topmost popup on a thread of its own that
// pumps messages, logs every button event and pointer move it receives with its screen
// position, a QueryPerformanceCounter time and the message's own time, and paints itself in a
// chosen colour.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qzr::e2e {

struct TargetEvent {
  UINT message = 0;  // WM_LBUTTONDOWN … WM_LBUTTONDBLCLK, or WM_MOUSEMOVE
  POINT at{};        // screen pixels
  int64_t qpc = 0;   // QueryPerformanceCounter when the window procedure got it
  // The message's own time (GetMessageTime, milliseconds): when the input happened, however
  // late this window got to it. Wine merges a waiting move into the next, with the later time.
  DWORD time = 0;
};

// Points as comparable, printable values.
using Xy = std::pair<long, long>;
inline Xy xy(POINT p) { return {p.x, p.y}; }

inline const char* button_name(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP: return "WM_LBUTTONUP";
    case WM_RBUTTONDOWN: return "WM_RBUTTONDOWN";
    case WM_RBUTTONUP: return "WM_RBUTTONUP";
    case WM_MBUTTONDOWN: return "WM_MBUTTONDOWN";
    case WM_MBUTTONUP: return "WM_MBUTTONUP";
    case WM_LBUTTONDBLCLK: return "WM_LBUTTONDBLCLK";
    case WM_MOUSEMOVE: return "WM_MOUSEMOVE";
    default: return "?";
  }
}

// Milliseconds between two QueryPerformanceCounter values.
inline double qpc_ms(int64_t from, int64_t to) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return static_cast<double>(to - from) * 1000.0 / static_cast<double>(f.QuadPart);
}

// Milliseconds between two GetTickCount / message time stamps, across a wrap of the counter.
inline long tick_ms(DWORD from, DWORD to) { return static_cast<int32_t>(to - from); }

inline int64_t qpc_now() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}

struct TargetOptions {
  RECT bounds{40, 60, 440, 360};  // screen pixels
  COLORREF colour = RGB(255, 255, 255);
  // Without CS_DBLCLKS the second click of a pair arrives as a plain WM_LBUTTONDOWN.
  bool double_clicks = false;
};

class TargetWindow {
 public:
  using Options = TargetOptions;

  explicit TargetWindow(Options options = {}) : options_(options), colour_(options.colour) {
    std::promise<HWND> created;
    auto ready = created.get_future();
    thread_ = std::thread([this, &created] { run(created); });
    window_ = ready.get();
    if (!window_) {
      thread_.join();
      throw std::runtime_error("cannot create the target window");
    }
  }

  ~TargetWindow() {
    PostMessageW(window_, WM_CLOSE, 0, 0);
    thread_.join();
  }

  TargetWindow(const TargetWindow&) = delete;
  TargetWindow& operator=(const TargetWindow&) = delete;

  HWND window() const { return window_; }
  const RECT& bounds() const { return options_.bounds; }
  // The screen point at (dx, dy) from the window's top-left corner.
  POINT point(int dx, int dy) const { return {options_.bounds.left + dx, options_.bounds.top + dy}; }
  bool contains(POINT p) const { return PtInRect(&options_.bounds, p) != FALSE; }

  std::vector<TargetEvent> buttons() const {
    std::lock_guard lock(mutex_);
    return buttons_;
  }
  std::vector<TargetEvent> moves() const {
    std::lock_guard lock(mutex_);
    return moves_;
  }
  size_t button_count() const {
    std::lock_guard lock(mutex_);
    return buttons_.size();
  }
  size_t move_count() const {
    std::lock_guard lock(mutex_);
    return moves_.size();
  }
  void clear() {
    std::lock_guard lock(mutex_);
    buttons_.clear();
    moves_.clear();
  }

  // Repaints the whole window in colour; returns once the window has painted it.
  void paint(COLORREF colour) {
    colour_ = colour;
    SendMessageW(window_, kRepaintMessage, 0, 0);
  }

 private:
  static constexpr UINT kRepaintMessage = WM_APP + 1;
  static constexpr wchar_t kClass[] = L"QzrTestTarget";
  static constexpr wchar_t kDoubleClickClass[] = L"QzrTestTargetDbl";

  void run(std::promise<HWND>& created) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const wchar_t* class_name = options_.double_clicks ? kDoubleClickClass : kClass;
    WNDCLASSW wc{};
    wc.style = options_.double_clicks ? CS_DBLCLKS : 0;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = class_name;
    RegisterClassW(&wc);  // fails harmlessly when an earlier target registered it
    const RECT& r = options_.bounds;
    HWND window = CreateWindowExW(WS_EX_TOPMOST, class_name, L"QZR test target", WS_POPUP | WS_VISIBLE,
                                  r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                                  instance, this);
    created.set_value(window);
    if (!window) return;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  void log(UINT message, LPARAM lparam, std::vector<TargetEvent>& into) {
    const int64_t now = qpc_now();
    const DWORD time = static_cast<DWORD>(GetMessageTime());
    POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
    ClientToScreen(window_, &p);
    std::lock_guard lock(mutex_);
    into.push_back({message, p, now, time});
  }

  void on_paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    HBRUSH brush = CreateSolidBrush(colour_);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    EndPaint(window, &ps);
  }

  static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
      auto* self = static_cast<TargetWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
      self->window_ = window;
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TargetWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wparam, lparam);
    switch (message) {
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
      case WM_MBUTTONDOWN:
      case WM_MBUTTONUP:
      case WM_LBUTTONDBLCLK:
        self->log(message, lparam, self->buttons_);
        return 0;
      case WM_MOUSEMOVE:
        self->log(message, lparam, self->moves_);
        return 0;
      case WM_ERASEBKGND:
        return 1;
      case WM_PAINT:
        self->on_paint(window);
        return 0;
      case kRepaintMessage:
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return 0;
      case WM_SYSCOMMAND:
        // The Alt of a hotkey such as Alt+T arrives here alone (the system takes the T), and
        // would open the window's menu mode, in which the clicks under test get lost.
        if ((wparam & 0xFFF0) == SC_KEYMENU) return 0;
        break;
      case WM_CLOSE:
        DestroyWindow(window);
        return 0;
      case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
      default:
        break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
  }

  Options options_;
  std::atomic<COLORREF> colour_;
  HWND window_ = nullptr;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<TargetEvent> buttons_;
  std::vector<TargetEvent> moves_;
};

}  // namespace qzr::e2e
