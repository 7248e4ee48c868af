#pragma once
// The flags through which the activities are started, stopped and paused. Who sets and
// clears each one is fixed; see the hotkey dispatch and the activities themselves.
#include <cstdint>

namespace qzr {

struct RunState {
  bool recording = false;
  bool play_stop = false;
  bool playing = false;
  bool play_pause = false;
  // N + 2 for a repeat run of N passes, 0 for an endless run; 1 and 2: no further pass.
  // Wider than the count field's 32 bits, so that the largest count still plays that often.
  int64_t play_count = 0;
};

}  // namespace qzr
