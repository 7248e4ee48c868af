#include "tasks/task_watcher.h"

#include "app/main_window.h"
#include "core/errors.h"
#include "core/int_conv.h"
#include "ini/ini_file.h"
#include "script/player.h"
#include "tasks/color.h"

namespace qzr {

namespace {

void tick(TForm_mainb& main) {
  IniFile& tasks = *main.task_ini;
  // The list is read afresh before every task: the task window may refill it meanwhile.
  for (int i = 0; i < static_cast<int>(main.ListBox_task->items().size()); ++i) {
    const std::string name = main.ListBox_task->items()[static_cast<size_t>(i)];
    const std::string y = tasks.read_string(name, "y", "0");
    const std::string x = tasks.read_string(name, "x", "0");
    const std::string colour = get_color(main.platform().desktop(), x, y);
    if (colour == tasks.read_string(name, "c", "0") && !main.flags().playing) {
      const int32_t wait = str_to_int(tasks.read_string(name, "t", "0"));
      // An earlier stop of a manual playback must not silence every task.
      main.flags().play_stop = false;
      play_jb(main, name, wait);
    }
  }
}

}  // namespace

void Timer_taskTimer(TForm_mainb& main) {
  // A broken task file reports once at a time, not a box per tick stacked on the last.
  if (main.task_error_open) return;
  try {
    tick(main);
  } catch (const SilentAbort&) {
    throw;
  } catch (const std::exception& e) {
    main.task_error_open = true;
    const ErrorReport& report = main.platform().error_report();
    if (report) report(e.what());
    main.task_error_open = false;
  }
}

}  // namespace qzr
