#pragma once
// The player: plays one script once, frame by frame at the pace of the speed track bar, with
// the recorded events synthesized at the recorded positions (Playback::play): a frame's ev
// when it has one that reads, its kp otherwise (script/input_player.h).
#include <cstdint>
#include <string>

namespace qzr {

class Messages;
class Platform;

// What the player asks of the main window.
class PlayerView {
 public:
  // The speed track bar's position: each frame waits 40 - 2 x speed ms.
  virtual int speed() = 0;
  virtual bool task_watcher_on() = 0;
  // The keys of ev are played (the mouse always is); read before every frame. They are unless
  // the view says otherwise, as the main window's box is at first.
  virtual bool play_keys() { return true; }
  // Where a playback says what the user should know (another screen than the recording's, a
  // target window that runs elevated); nothing is said without it.
  virtual Messages* messages() { return nullptr; }
  // 跟随窗口: a frame's wn maps the points after it onto that window where it is now.
  virtual bool follow_windows() { return true; }
  // 等待窗口: how long a frame waits for a window that is not open, in seconds (0: not at all).
  virtual int32_t window_wait_seconds() { return 10; }
  // 按屏幕比例缩放: points on the recorded primary monitor that no window maps are scaled onto
  // the current one when its size differs.
  virtual bool scale_to_screen() { return false; }
  // A failed pass shows its box; a run from outside shows none, says it on the line and ends.
  virtual bool shows_boxes() { return true; }

 protected:
  ~PlayerView() = default;
};

// Gives the working set back to the system and handles the messages that came meanwhile.
void trim_memory(Platform& platform);

}  // namespace qzr
