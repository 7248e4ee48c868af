#pragma once
// The player: plays one script once, frame by frame at the pace of the speed track bar, with
// the recorded button events synthesized at the recorded positions.
#include <cstdint>
#include <string>

namespace qzr {

class Platform;
struct ProgramState;

// What the player asks of the main window.
class PlayerView {
 public:
  // The speed track bar's position: each frame waits 40 - 2 x speed ms.
  virtual int speed() = 0;
  virtual bool task_watcher_on() = 0;

 protected:
  ~PlayerView() = default;
};

// Button flags a recorded event text stands for, in order; none for every other text.
struct ButtonSequence {
  uint32_t buttons[4] = {};
  int count = 0;
};
ButtonSequence buttons_for_event(const std::string& kp);

// An empty name plays the scratch script, as does the name of a script that is gone.
// after_delay_seconds is kept after the last frame while the task watcher runs.
void play_jb(Platform& platform, ProgramState& state, PlayerView& view, const std::string& name,
             int32_t after_delay_seconds);

// Gives the working set back to the system and handles the messages that came meanwhile.
void trim_memory(Platform& platform);

}  // namespace qzr
