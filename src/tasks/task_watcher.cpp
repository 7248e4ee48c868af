#include "tasks/task_watcher.h"

#include "app/main_window.h"
#include "core/errors.h"
#include "core/int_conv.h"
#include "ini/ini_file.h"
#include "platform/clock.h"
#include "script/player.h"
#include "tasks/color.h"

namespace qzr {

namespace {

// One slice of the sweep through the task list, from main.state.task_next on; true when the sweep
// reached the end of the list (or the watcher was stopped). The count and the entry are read
// afresh before every task: the task window may refill the list meanwhile.
bool sweep_slice(TForm_mainb& main) {
  IniFile& tasks = *main.state.task_ini;
  Control& list = *main.ListBox_task;
  Clock& clock = main.platform().clock();
  double started = clock.now_ms();
  for (int done = 0; main.state.task_next < list.item_count(); ++done) {
    if (done >= kTasksPerSlice || (done > 0 && clock.now_ms() - started >= kSliceMs)) return false;
    const std::string name = list.item(main.state.task_next);
    const std::string y = tasks.read_string(name, "y", "0");
    const std::string x = tasks.read_string(name, "x", "0");
    const std::string colour = get_color(main.platform().desktop(), x, y);
    if (colour == tasks.read_string(name, "c", "0") && !main.flags().playing) {
      const int32_t wait = str_to_int(tasks.read_string(name, "t", "0"));
      // An earlier stop of a manual playback must not silence every task.
      main.flags().play_stop = false;
      play_jb(main.platform(), main.state, main, name, wait);
      // Stopped during the playback: the tasks after it wait for the next start.
      if (!main.task_watcher_on()) return true;
      // The playback handled the messages; the slice begins anew after it.
      started = clock.now_ms();
      done = -1;
    }
    ++main.state.task_next;
  }
  return true;
}

void set_period(TForm_mainb& main, int ms) {
  if (main.Timer_task->interval_ms() != ms) main.Timer_task->set_interval_ms(ms);
}

}  // namespace

void restart_task_sweep(TForm_mainb& main) {
  main.state.task_next = 0;
  set_period(main, kWatcherPeriodMs);
}

void Timer_taskTimer(TForm_mainb& main) {
  // A broken task file reports once at a time, not a box per tick stacked on the last.
  if (main.state.task_error_open) return;
  // A slice whose playback handles messages must not start over inside itself.
  if (main.state.task_tick_running) return;
  main.state.task_tick_running = true;
  struct SliceEnd {
    bool& running;
    ~SliceEnd() { running = false; }
  } slice_end{main.state.task_tick_running};
  try {
    if (sweep_slice(main)) {
      restart_task_sweep(main);
    } else {
      // The rest of the sweep follows once the messages that came meanwhile are handled, so
      // a long list never keeps the window or the hotkeys waiting.
      set_period(main, kSliceGapMs);
    }
  } catch (const SilentAbort&) {
    restart_task_sweep(main);
    throw;
  } catch (const std::exception& e) {
    // The error ends the sweep at that task; the next tick starts from the first again.
    restart_task_sweep(main);
    main.state.task_error_open = true;
    const ErrorReport& report = main.platform().error_report();
    if (report) report(e.what());
    main.state.task_error_open = false;
  }
}

}  // namespace qzr
