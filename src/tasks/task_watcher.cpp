#include "tasks/task_watcher.h"

#include "core/errors.h"
#include "core/int_conv.h"
#include "ini/ini_file.h"
#include "platform/platform.h"
#include "script/player.h"
#include "state/program_state.h"
#include "tasks/color.h"

namespace qzr {

namespace {

// One slice of the sweep through the task list, from state.task_next on; true when the sweep
// reached the end of the list (or the watcher was stopped). The count and the entry are read
// afresh before every task: the task window may refill the list meanwhile.
bool sweep_slice(Platform& platform, ProgramState& state, TaskWatcherView& view) {
  IniFile& tasks = *state.task_ini;
  Clock& clock = platform.clock();
  double started = clock.now_ms();
  // The slice's pixel reads share one look at the screen; a playback lets it go.
  std::unique_ptr<ScreenHold> screen = platform.desktop().hold_screen();
  for (int done = 0; state.task_next < view.task_count(); ++done) {
    if (done >= kTasksPerSlice || (done > 0 && clock.now_ms() - started >= kSliceMs)) return false;
    const std::string name = view.task_name(state.task_next);
    // One look at the file for the task's point and colour.
    const std::vector<std::string> task = tasks.read_strings(name, {{"y", "0"}, {"x", "0"}, {"c", "0"}});
    const std::string colour = get_color(platform.desktop(), task[1], task[0]);
    if (colour == task[2] && !state.flags.playing) {
      const int32_t wait = str_to_int(tasks.read_string(name, "t", "0"));
      // An earlier stop of a manual playback must not silence every task.
      state.flags.play_stop = false;
      screen.reset();
      play_jb(platform, state, view, name, wait);
      screen = platform.desktop().hold_screen();
      // Stopped during the playback: the tasks after it wait for the next start.
      if (!view.task_watcher_on()) return true;
      // The playback handled the messages; the slice begins anew after it.
      started = clock.now_ms();
      done = -1;
    }
    ++state.task_next;
  }
  return true;
}

void set_period(TaskWatcherView& view, int ms) {
  if (view.tick_interval_ms() != ms) view.set_tick_interval_ms(ms);
}

}  // namespace

void restart_task_sweep(ProgramState& state, TaskWatcherView& view) {
  state.task_next = 0;
  set_period(view, kWatcherPeriodMs);
}

void Timer_taskTimer(Platform& platform, ProgramState& state, TaskWatcherView& view) {
  // A broken task file reports once at a time, not a box per tick stacked on the last.
  if (state.task_error_open) return;
  // A slice whose playback handles messages must not start over inside itself.
  if (state.task_tick_running) return;
  state.task_tick_running = true;
  struct SliceEnd {
    bool& running;
    ~SliceEnd() { running = false; }
  } slice_end{state.task_tick_running};
  try {
    if (sweep_slice(platform, state, view)) {
      restart_task_sweep(state, view);
    } else {
      // The rest of the sweep follows once the messages that came meanwhile are handled, so
      // a long list never keeps the window or the hotkeys waiting.
      set_period(view, kSliceGapMs);
    }
  } catch (const SilentAbort&) {
    restart_task_sweep(state, view);
    throw;
  } catch (const std::exception& e) {
    // The error ends the sweep at that task; the next tick starts from the first again.
    restart_task_sweep(state, view);
    state.task_error_open = true;
    const ErrorReport& report = platform.error_report();
    if (report) report(e.what());
    state.task_error_open = false;
  }
}

}  // namespace qzr
