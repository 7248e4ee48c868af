#pragma once
// The headless desktop's top-level windows: a set the test opens, moves, closes, minimizes and
// covers, the later over the earlier (below the always-on-top ones), with what the program
// asked of them counted.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/desktop.h"

namespace qzr::headless {

class HeadlessWindows {
 public:
  struct Window {
    WindowInfo info;
    int32_t dpi = 96;         // of the monitor it is on
    bool higher = false;      // its process runs elevated
    bool always_on_top = false;  // stays above every window raised after it
  };

  // Opens the window on top (of the others that are not always on top). Visible unless the
  // info says otherwise.
  void open(const Window& window);
  void close(uintptr_t id);
  void move(uintptr_t id, const ScreenRect& rect);
  // nullptr once it is closed.
  Window* find(uintptr_t id);
  // The system refuses every raise from now on (a program in the background).
  void refuse_raises(bool refuse) { refuse_raises_ = refuse; }
  // The topmost visible window, not minimized, that holds the point; 0 for none.
  uintptr_t at(Point p) const;
  // The visible ones, the topmost first.
  std::vector<WindowInfo> listed();
  bool raise(uintptr_t id);
  void restore(uintptr_t id);

  uintptr_t foreground() const { return foreground_; }
  int raises() const { return raises_; }
  int restores() const { return restores_; }
  int listings() const { return listings_; }

 private:
  std::vector<Window> windows_;  // the bottom one first
  uintptr_t foreground_ = 0;
  bool refuse_raises_ = false;
  int raises_ = 0;
  int restores_ = 0;
  int listings_ = 0;
};

}  // namespace qzr::headless
