#pragma once
// The task watcher's tick: every task whose point shows its colour plays its script, while no
// script is playing. A sweep through a long list goes in slices, with the window's messages
// handled between them; one thread, no nested pumping of our own.
#include <string>

#include "script/player.h"

namespace qzr {

class Platform;
struct ProgramState;

// What the watcher asks of the main window; it plays scripts, so the player's view too.
class TaskWatcherView : public PlayerView {
 public:
  // The main window's task list.
  virtual int task_count() = 0;
  virtual std::string task_name(int index) = 0;
  // The watcher timer's interval.
  virtual int tick_interval_ms() = 0;
  virtual void set_tick_interval_ms(int ms) = 0;

 protected:
  ~TaskWatcherView() = default;
};

inline constexpr int kWatcherPeriodMs = 500;
// A slice looks at this many tasks at most, and at no more once this much time has passed.
inline constexpr int kTasksPerSlice = 64;
inline constexpr double kSliceMs = 20;
// The timer's interval while a sweep is unfinished; the system's minimum applies.
inline constexpr int kSliceGapMs = 1;

void Timer_taskTimer(Platform& platform, ProgramState& state, TaskWatcherView& view);
// The next tick begins a sweep at the first task, one period from now.
void restart_task_sweep(ProgramState& state, TaskWatcherView& view);

}  // namespace qzr
