#pragma once
// What belongs to the program rather than to a window: the settings and task files, the
// run-state flags and the state of each activity. Every subsystem sees it; one instance lives
// as long as the main window.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "ini/ini_file.h"
#include "state/run_state.h"

namespace qzr {

struct ProgramState {
  std::string app_path;                   // the executable's folder, with a trailing '\'
  std::array<uint32_t, 1200> key_msgs{};  // [1..1199]: messages registered as "1" .. "1199"
  RunState flags;
  std::unique_ptr<IniFile> option_ini;
  std::unique_ptr<IniFile> task_ini;

  // The current script; empty for the scratch recording.
  std::string jb_name;

  // The click loop runs; its stop hotkey clears this.
  bool clicking = false;
  // Where the fixed-position clicks go, taken at the click hotkey.
  int32_t fix_x = 0;
  int32_t fix_y = 0;

  // The large web pane has been asked for its page.
  bool gg_loaded = false;

  // An error report raised by a watcher tick is open.
  bool task_error_open = false;
  // A watcher tick is under way (its playbacks handle messages, so the timer can fire inside).
  bool task_tick_running = false;
  // Where the watcher's sweep through the task list goes on at its next tick.
  int task_next = 0;
};

}  // namespace qzr
