#pragma once
// What belongs to the program rather than to a window or an activity: its folder, the settings
// and task files. Every subsystem sees it; one instance lives as long as the main window. Each
// activity owns its run state (Playback, Recorder, Clicker, TaskWatcher), the main window the
// current script (CurrentScript).
#include <memory>
#include <string>

#include "ini/ini_file.h"

namespace qzr {

struct ProgramState {
  std::string app_path;  // the executable's folder, with a trailing '\'
  std::unique_ptr<IniFile> option_ini;
  std::unique_ptr<IniFile> task_ini;

  // The large web pane has been asked for its page.
  bool gg_loaded = false;
};

}  // namespace qzr
