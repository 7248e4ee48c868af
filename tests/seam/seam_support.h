#pragma once
// What the seam's tests on the real backend share: a window of their own that counts the
// messages it handles, looks at the queue, synthesized keys, and waits that pump.
#include <windows.h>

#include <functional>
#include <string>

#include "platform/wait.h"
#include "platform/win32/clock.h"
#include "platform/win32/pump.h"

namespace qzr::seam {

// A top-level window (hidden unless its style says otherwise) that counts kPing.
class CountingWindow {
 public:
  static constexpr UINT kPing = WM_APP + 1;

  explicit CountingWindow(DWORD ex_style = 0, DWORD style = WS_OVERLAPPEDWINDOW,
                          const wchar_t* title = L"seam") {
    static const ATOM atom = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = proc;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = L"QzrSeamCounting";
      wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
      wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
      return RegisterClassW(&wc);
    }();
    hwnd_ = CreateWindowExW(ex_style, MAKEINTATOM(atom), title, style, 100, 100, 320, 200,
                            nullptr, nullptr, GetModuleHandleW(nullptr), this);
  }
  ~CountingWindow() {
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
  }
  CountingWindow(const CountingWindow&) = delete;
  CountingWindow& operator=(const CountingWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  long pings() const { return pings_; }
  // Every WM_COMMAND the window gets, by its command identifier.
  std::function<void(WORD id)> on_command;
  void ping() const { PostMessageW(hwnd_, kPing, 0, 0); }

 private:
  static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_NCCREATE) {
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(
          reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams));
    }
    auto* self = reinterpret_cast<CountingWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && msg == kPing) {
      ++self->pings_;
      return 0;
    }
    if (self && msg == WM_COMMAND && self->on_command) self->on_command(LOWORD(wparam));
    return DefWindowProcW(hwnd, msg, wparam, lparam);
  }

  HWND hwnd_ = nullptr;
  long pings_ = 0;
};

inline bool pending(UINT msg) {
  MSG m;
  return PeekMessageW(&m, nullptr, msg, msg, PM_NOREMOVE) != FALSE;
}

inline void discard_pending() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {}
}

inline void press(WORD vk) {
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = vk;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof(INPUT));
}

// Waits with delay, in steps that pump, until done() holds or timeout_ms passes; true when it
// held.
inline bool delay_until(Clock& clock, MessagePump& pump, const std::function<bool()>& done,
                        double timeout_ms = 15000) {
  const double end = clock.now_ms() + timeout_ms;
  while (!done()) {
    if (clock.now_ms() > end) return false;
    delay(clock, pump, 10);
  }
  return true;
}

// Ends a loop that would otherwise never return: after ms, posts WM_QUIT to the thread that
// made it, unless released first.
class Watchdog {
 public:
  explicit Watchdog(DWORD ms) : ms_(ms), thread_id_(GetCurrentThreadId()) {
    stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, run, this, 0, nullptr);
  }
  ~Watchdog() {
    SetEvent(stop_);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    CloseHandle(stop_);
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  bool fired() const { return fired_; }

 private:
  static DWORD WINAPI run(void* self_pointer) {
    auto* self = static_cast<Watchdog*>(self_pointer);
    if (WaitForSingleObject(self->stop_, self->ms_) == WAIT_TIMEOUT) {
      self->fired_ = true;
      PostThreadMessageW(self->thread_id_, WM_QUIT, 0, 0);
    }
    return 0;
  }
  DWORD ms_;
  DWORD thread_id_;
  HANDLE stop_ = nullptr;
  HANDLE thread_ = nullptr;
  volatile bool fired_ = false;
};

}  // namespace qzr::seam
