#pragma once
// The task watcher's tick: every task whose point shows its colour plays its script, while no
// script is playing. A sweep through a long list goes in slices, with the window's messages
// handled between them; one thread, no nested pumping of our own.

namespace qzr {

class TForm_mainb;

inline constexpr int kWatcherPeriodMs = 500;
// A slice looks at this many tasks at most, and at no more once this much time has passed.
inline constexpr int kTasksPerSlice = 64;
inline constexpr double kSliceMs = 20;
// The timer's interval while a sweep is unfinished; the system's minimum applies.
inline constexpr int kSliceGapMs = 1;

void Timer_taskTimer(TForm_mainb& main);
// The next tick begins a sweep at the first task, one period from now.
void restart_task_sweep(TForm_mainb& main);

}  // namespace qzr
