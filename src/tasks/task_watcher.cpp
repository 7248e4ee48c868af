#include "tasks/task_watcher.h"

#include "app/main_window.h"
#include "core/errors.h"
#include "core/int_conv.h"
#include "ini/ini_file.h"
#include "platform/clock.h"
#include "platform/pump.h"
#include "script/player.h"
#include "tasks/color.h"

namespace qzr {

namespace {

void tick(TForm_mainb& main) {
  IniFile& tasks = *main.task_ini;
  Control& list = *main.ListBox_task;
  MessagePump& pump = main.platform().pump();
  Clock& clock = main.platform().clock();
  double handled_at = clock.now_ms();
  // The count and the entry are read afresh before every task: the task window may refill the
  // list meanwhile. Between tasks the window and the hotkeys get their turn, so a long list
  // never freezes the program, and a stop ends the tick there. Not after every task: under
  // Wine a look at the queue costs a third of a task.
  for (int i = 0; i < list.item_count(); ++i) {
    if (i > 0 && (i % kTasksBetweenMessages == 0 || clock.now_ms() - handled_at >= kMessagesEveryMs)) {
      pump.process_messages();
      handled_at = clock.now_ms();
      if (!main.task_watcher_on()) return;
    }
    const std::string name = list.item(i);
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
  // A tick that handles messages between its tasks and inside their playbacks must not start
  // over inside itself: the timer fires again long before thousands of tasks are done.
  if (main.task_tick_running) return;
  main.task_tick_running = true;
  struct TickEnd {
    bool& running;
    ~TickEnd() { running = false; }
  } tick_end{main.task_tick_running};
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
