#pragma once
// What belongs to the program rather than to a window or an activity: its folder, the settings
// and task files. Every subsystem sees it; one instance lives as long as the
// main window. Each activity owns its run state (Playback, Recorder, Clicker, TaskWatcher).
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "ini/ini_file.h"

namespace qzr {

struct ProgramState {
  std::string app_path;                   // the executable's folder, with a trailing '\'
  std::array<uint32_t, 1200> key_msgs{};  // [1..1199]: messages registered as "1" .. "1199"
  std::unique_ptr<IniFile> option_ini;
  std::unique_ptr<IniFile> task_ini;

  // The large web pane has been asked for its page.
  bool gg_loaded = false;
};

}  // namespace qzr
