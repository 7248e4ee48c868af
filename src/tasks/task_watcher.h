#pragma once
// The task watcher's tick: every task whose point shows its colour plays its script, while no
// script is playing.

namespace qzr {

class TForm_mainb;

void Timer_taskTimer(TForm_mainb& main);

}  // namespace qzr
