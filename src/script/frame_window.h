#pragma once
// The recorder's look at the window of each frame: the top-level window under the frame's first
// button or wheel event, else under its sampled point. Its wn is written only when it differs
// from the last one written (another window, or the same one moved or resized); a recording
// starts on no window, so one that never meets a window writes no wn at all. The desktop, the
// taskbar and this program's own windows are no window.
//
// A look every frame asks only for the window under the point and its rectangle; the
// executable, the class, the title and the DPI are asked when another window comes, the DPI
// alone when the same window moved or was resized.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/desktop.h"
#include "script/window_name.h"

namespace qzr {

class FrameWindows {
 public:
  explicit FrameWindows(Desktop& desktop) : desktop_(desktop) {}

  // A recording begins: nothing written, the frame's window not looked at.
  void start();
  // The first button or wheel event of the frame in hand, at its point: the frame's window.
  void event_at(Point p);
  // The frame is written: the wn it needs (nothing when its window is the last one written),
  // from the window of its first event or, without one, of its point.
  std::optional<std::string> take_frame(Point sampled);

 private:
  struct Look {
    uintptr_t window = 0;  // 0: no window
    ScreenRect rect;
    bool operator==(const Look&) const = default;
  };
  struct Named {
    Look look;  // no window when it could not be named
    WindowName name;
  };
  Look look(Point p);
  Named name(const Look& look);

  Desktop& desktop_;
  std::optional<Named> frame_;  // the frame's first event's window
  Look written_;
  std::optional<RecordedWindow> last_named_;  // written_'s
  uintptr_t last_seen_ = 0;  // the window looked at last, and whether it is no window
  bool last_seen_none_ = true;
  std::optional<WindowInfo> just_seen_;  // last_seen_ as this frame's look found it
};

}  // namespace qzr
