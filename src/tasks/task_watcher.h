#pragma once
// The task watcher's tick: every task whose point shows its colour plays its script, while no
// script is playing.

namespace qzr {

class TForm_mainb;

// A tick handles the pending messages after this many tasks, or sooner when this much time has
// passed since it last did.
inline constexpr int kTasksBetweenMessages = 16;
inline constexpr double kMessagesEveryMs = 5;

void Timer_taskTimer(TForm_mainb& main);

}  // namespace qzr
