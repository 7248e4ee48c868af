#pragma once
// The player: plays one script once, frame by frame at the pace of the speed track bar, with
// the recorded button events synthesized at the recorded positions (Playback::play).
#include <cstdint>
#include <string>

namespace qzr {

class Platform;

// What the player asks of the main window.
class PlayerView {
 public:
  // The speed track bar's position: each frame waits 40 - 2 x speed ms.
  virtual int speed() = 0;
  virtual bool task_watcher_on() = 0;

 protected:
  ~PlayerView() = default;
};

// Gives the working set back to the system and handles the messages that came meanwhile.
void trim_memory(Platform& platform);

}  // namespace qzr
