#include "tasks/task_watcher.h"

#include <algorithm>

#include "core/errors.h"
#include "core/int_conv.h"
#include "ini/ini_file.h"
#include "platform/platform.h"
#include "script/playback.h"
#include "state/activity_rules.h"
#include "state/messages.h"
#include "state/program_state.h"
#include "tasks/task_format.h"
#include "tasks/task_match.h"

namespace qzr {

TaskWatcher::TaskWatcher(Platform& platform, ProgramState& state, const TaskList& tasks, Playback& playback,
                         PlayerView& player_view, TaskWatcherView& view, std::unique_ptr<Timer> timer)
    : platform_(platform),
      state_(state),
      tasks_(tasks),
      playback_(playback),
      player_view_(player_view),
      view_(view),
      timer_(std::move(timer)),
      images_(platform) {
  timer_->on_timer = [this] { Timer_taskTimer(); };
}

void TaskWatcher::set_on(bool on) {
  if (!on) {
    restart_sweep();
    screen_kept_.reset();
  }
  if (on != running()) {
    gone_.forget();
    last_found_.clear();
  }
  if (!on) {
    images_.forget();
    met_.clear();
    end_sweep();
  }
  timer_->set_enabled(on);
  view_.show_watching(on);
}

// One slice of the sweep through the task list, from next_ on; true when the sweep reached the
// end of the list (or the watcher was stopped). The count and the name are read afresh before
// every task: a playback handles messages, and the task window may refresh the list meanwhile.
bool TaskWatcher::sweep_slice() {
  IniFile& task_file = *state_.task_ini;
  Clock& clock = platform_.clock();
  Desktop& desktop = platform_.desktop();
  double started = clock.now_ms();
  // The slice's pixel reads share one look at the screen, whose device context stays taken
  // until the next slice; a playback lets both go.
  if (!screen_kept_) screen_kept_ = desktop.keep_screen();
  std::unique_ptr<ScreenHold> screen = desktop.hold_screen();
  for (int done = 0; next_ < tasks_.size(); ++done) {
    if (done >= kTasksPerSlice || (done > 0 && clock.now_ms() - started >= kSliceMs)) return false;
    // A copy: a refresh during the task's playback replaces the list.
    const std::string name = tasks_.name(next_);
    // One look at the file for the task.
    TaskEntry task = read_task(task_file, name);
    // The screen's size only where an area needs it: a single point's tick asks nothing more.
    if (!task.single_exact_point() || task.image_task()) {
      const ScreenRect virtual_screen = desktop.virtual_screen();
      limit_area(task, {virtual_screen.width, virtual_screen.height});
    }
    bool shown;
    // Where the image shows (or, for a task that plays once it is gone, was last seen).
    std::optional<Point> found;
    if (task.image_task()) {
      met_.insert(name);
      // The search takes what is left of the slice, and goes on at the next one.
      const ImageLookResult look =
          images_.look(state_.app_path, name, task, [&] { return clock.now_ms() - started < kImageSearchMs; });
      show_problem(name, look.problem);
      if (!look.done) return false;
      shown = look.found.has_value();
      found = look.found;
      if (shown && task.when_gone) last_found_[name] = *look.found;
      if (!shown && task.when_gone) {
        const auto it = last_found_.find(name);
        if (it != last_found_.end()) found = it->second;
      }
    } else {
      shown = task_shows_colour(desktop, task, pixels_);
    }
    if (task.when_gone ? gone_.gone(name, task, shown) : shown) {
      const Outcome asked = decide(Ask::WatcherPlay, {.playing = playback_.playing()});
      if (asked.start) {
        const int32_t wait = str_to_int(task.wait);
        // Played: it waits for its colour to come back.
        if (task.when_gone) gone_.played(name);
        if (asked.clear_stop) playback_.clear_stop();
        screen.reset();
        screen_kept_.reset();
        playback_.play(player_view_, name, wait, shift_of(task, found));
        screen = desktop.hold_screen();
        // Stopped during the playback: the tasks after it wait for the next start.
        if (!running()) return true;
        // The playback handled the messages; the slice begins anew after it.
        started = clock.now_ms();
        done = -1;
      }
    }
    ++next_;
  }
  return true;
}

void TaskWatcher::set_period(int ms) {
  if (timer_->interval_ms() != ms) timer_->set_interval_ms(ms);
}

PointShift TaskWatcher::shift_of(const TaskEntry& task, const std::optional<Point>& found) {
  if (!task.play_where_found || !found) return {};
  // ix and iy read: a task whose do not never matches (ImageWatch says why).
  const std::optional<int32_t> x = try_str_to_int(task.image_x), y = try_str_to_int(task.image_y);
  if (!x || !y) return {};
  return {static_cast<int32_t>(std::clamp<int64_t>(int64_t{found->x} - *x, INT32_MIN, INT32_MAX)),
          static_cast<int32_t>(std::clamp<int64_t>(int64_t{found->y} - *y, INT32_MIN, INT32_MAX))};
}

void TaskWatcher::show_problem(const std::string& name, const std::string& text) {
  Messages* messages = player_view_.messages();
  const auto it = problems_.find(name);
  if (text.empty()) {
    if (it == problems_.end()) return;
    problems_.erase(it);
    if (messages) messages->clear_condition("task image " + name);
    return;
  }
  if (it != problems_.end() && it->second == text) return;
  problems_[name] = text;
  if (messages) messages->set_condition("task image " + name, text);
}

void TaskWatcher::end_sweep() {
  for (auto it = problems_.begin(); it != problems_.end();) {
    if (met_.contains(it->first)) {
      ++it;
      continue;
    }
    if (Messages* messages = player_view_.messages()) messages->clear_condition("task image " + it->first);
    it = problems_.erase(it);
  }
  met_.clear();
  images_.sweep_ended();
}

void TaskWatcher::restart_sweep() {
  next_ = 0;
  // A whole screen's copy is not kept between sweeps.
  std::vector<uint32_t>().swap(pixels_);
  set_period(kWatcherPeriodMs);
}

void TaskWatcher::Timer_taskTimer() {
  // A broken task file reports once at a time, not a box per tick stacked on the last.
  if (error_open_) return;
  // A slice whose playback handles messages must not start over inside itself; a run from
  // outside holds the watcher still as a task's playback does.
  if (tick_running_ || held_) return;
  tick_running_ = true;
  struct SliceEnd {
    bool& running;
    ~SliceEnd() { running = false; }
  } slice_end{tick_running_};
  try {
    if (sweep_slice()) {
      end_sweep();
      restart_sweep();
    } else {
      // The rest of the sweep follows once the messages that came meanwhile are handled, so
      // a long list never keeps the window or the hotkeys waiting.
      set_period(kSliceGapMs);
    }
  } catch (const SilentAbort&) {
    restart_sweep();
    throw;
  } catch (const std::exception& e) {
    // The error ends the sweep at that task; the next tick starts from the first again.
    restart_sweep();
    error_open_ = true;
    const ErrorReport& report = platform_.error_report();
    if (report) report(e.what());
    error_open_ = false;
  }
}

}  // namespace qzr
