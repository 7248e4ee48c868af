#pragma once
// The task watcher: every task whose point or area shows its colour (or, for a task that waits
// for its colour to go, no longer shows it) plays its script, while no script is playing. A sweep through a long list goes in slices, with the window's messages handled
// between them; one thread, no nested pumping of our own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/ui.h"
#include "script/player.h"
#include "tasks/colour_gone.h"
#include "tasks/task_list.h"

namespace qzr {

class Platform;
class Playback;
struct ProgramState;

// What the watcher asks of the main window.
class TaskWatcherView {
 public:
  // The status line's word on the watcher.
  virtual void show_watching(bool on) = 0;

 protected:
  ~TaskWatcherView() = default;
};

inline constexpr int kWatcherPeriodMs = 500;
// A slice looks at this many tasks at most, and at no more once this much time has passed.
inline constexpr int kTasksPerSlice = 64;
inline constexpr double kSliceMs = 20;
// The timer's interval while a sweep is unfinished; the system's minimum applies.
inline constexpr int kSliceGapMs = 1;

// Owns whether the watcher runs (its timer) and where its sweep stands.
class TaskWatcher {
 public:
  // The timer, stopped, is the watcher's own from now on; its ticks run Timer_taskTimer and
  // sweep the names of tasks. A task's script plays with the player's view.
  TaskWatcher(Platform& platform, ProgramState& state, const TaskList& tasks, Playback& playback,
              PlayerView& player_view, TaskWatcherView& view, std::unique_ptr<Timer> timer);

  // The task window, the watcher's stop hotkey and the start: switches the watcher and shows
  // it in the status line. Stopping sends the next sweep back to the first task; starting a
  // stopped watcher or stopping it forgets the colours seen.
  void start() { set_on(true); }
  void stop() { set_on(false); }
  // The exit: the ticks stop, the status line stays as it was.
  void halt() {
    timer_->set_enabled(false);
    screen_kept_.reset();
  }
  bool running() const { return timer_->enabled(); }

  // One tick: the next slice of the sweep.
  void Timer_taskTimer();
  // Where the sweep goes on at the next tick, and the timer's interval meanwhile.
  int next_task() const { return next_; }
  int tick_interval_ms() const { return timer_->interval_ms(); }

 private:
  void set_on(bool on);
  bool sweep_slice();
  void restart_sweep();
  void set_period(int ms);

  Platform& platform_;
  ProgramState& state_;
  const TaskList& tasks_;
  Playback& playback_;
  PlayerView& player_view_;
  TaskWatcherView& view_;
  std::unique_ptr<Timer> timer_;
  // An error report raised by a tick is open.
  bool error_open_ = false;
  // A tick is under way (its playbacks handle messages, so the timer can fire inside).
  bool tick_running_ = false;
  int next_ = 0;
  ColourGone gone_;
  // The copy of a task's area, kept from task to task.
  std::vector<uint32_t> pixels_;
  // The screen's device context, kept from tick to tick while the watcher runs (taking it and
  // giving it back costs more than a single point's read) and let go for a playback.
  std::unique_ptr<ScreenHold> screen_kept_;
};

}  // namespace qzr
