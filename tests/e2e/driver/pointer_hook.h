#pragma once
// Every pointer move and button the system reports, seen by a low-level mouse hook of the
// test's own, with the event's own time. A window's WM_MOUSEMOVE cannot show every point a
// player visits: Wine merges a move still waiting in a slow receiver's queue into the next one,
// so a window that is late sees fewer moves. The hook is called for each event on its own.
//
// Not while the test moves the pointer with injected moves (see move_pointer_settled): while a
// low-level mouse hook is installed, they do not reach the X server's pointer.
#include <windows.h>

#include <cstdint>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "driver/target_window.h"

namespace qzr::e2e {

struct HookEvent {
  UINT message = 0;  // WM_MOUSEMOVE, WM_LBUTTONDOWN …
  POINT at{};        // screen pixels
  DWORD time = 0;    // the event's own time stamp, in GetTickCount milliseconds
};

class PointerHook {
 public:
  // Returns once the hook is installed; throws when it cannot be.
  PointerHook();
  ~PointerHook();
  PointerHook(const PointerHook&) = delete;
  PointerHook& operator=(const PointerHook&) = delete;

  // In the order of their time stamps (events that arrive late sort back into place).
  std::vector<HookEvent> events() const;
  std::vector<HookEvent> moves() const;
  size_t count() const;
  void clear();

 private:
  static LRESULT CALLBACK proc(int code, WPARAM wparam, LPARAM lparam);
  void run(std::promise<bool>& installed);

  std::thread thread_;
  DWORD thread_id_ = 0;
  mutable std::mutex mutex_;
  std::vector<HookEvent> events_;
};

// How far a player has come along `path`: the longest start of it that `moves` show in order
// (a subsequence: moves between, such as Wine's brief returns to a point just left, are passed
// over). `times` receives the time stamp at which each point was reached.
size_t reached(const std::vector<HookEvent>& moves, const std::vector<POINT>& path,
               std::vector<DWORD>* times = nullptr);

}  // namespace qzr::e2e
