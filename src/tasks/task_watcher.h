#pragma once
// The task watcher: every task whose point or area shows its colour or its image (or, for a task
// that waits for them to go, no longer shows them) plays its script, while no script is
// playing. A sweep through a long list goes in slices, with the window's messages handled
// between them, and an image task's search goes on across slices; one thread, no nested
// pumping of our own.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/ui.h"
#include "script/player.h"
#include "script/point_place.h"
#include "tasks/colour_gone.h"
#include "tasks/image_watch.h"
#include "tasks/task_list.h"

namespace qzr {

class Platform;
class Playback;
struct TaskEntry;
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
// How long an image task's search may go on in a slice: the rest is for the copy of its next
// band of the screen and for the search's last stretch before it asks whether to go on.
inline constexpr double kImageSearchMs = 16;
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
  // While held (a run from outside plays) the ticks look at nothing and play nothing.
  void hold(bool held) { held_ = held; }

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
  // How far an image task that plays where its image was found shifts its script.
  static PointShift shift_of(const TaskEntry& task, const std::optional<Point>& found);
  // The task's condition on the message line: text, or none for "".
  void show_problem(const std::string& name, const std::string& text);
  // The sweep has ended: the conditions of the tasks it did not meet are mended.
  void end_sweep();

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
  bool held_ = false;
  int next_ = 0;
  ColourGone gone_;
  // The copy of a task's area, kept from task to task.
  std::vector<uint32_t> pixels_;
  ImageWatch images_;
  // The image tasks' conditions on the message line, by task, and the tasks of this sweep.
  std::map<std::string, std::string> problems_;
  std::set<std::string> met_;
  // Where each image task that plays when its image goes last saw its image.
  std::map<std::string, Point> last_found_;
  // The screen's device context, kept from tick to tick while the watcher runs (taking it and
  // giving it back costs more than a single point's read) and let go for a playback.
  std::unique_ptr<ScreenHold> screen_kept_;
};

}  // namespace qzr
