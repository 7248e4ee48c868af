#include "script/player.h"

#include <algorithm>

#include "app/main_texts.h"
#include "app/main_window.h"
#include "core/errors.h"
#include "ini/ini_file.h"
#include "platform/wait.h"
#include "script/script_library.h"
#include "script/script_paths.h"
#include "script/script_texts.h"
#include "state/remind.h"

namespace qzr {

ButtonSequence buttons_for_event(const std::string& kp) {
  if (kp == "WM_LBUTTONDOWN") return {{kLeftDown}, 1};
  if (kp == "WM_LBUTTONUP") return {{kLeftUp}, 1};
  if (kp == "WM_RBUTTONDOWN") return {{kRightDown}, 1};
  if (kp == "WM_RBUTTONUP") return {{kRightUp}, 1};
  if (kp == "WM_LBUTTONDBLCLK") return {{kLeftDown, kLeftUp, kLeftDown, kLeftUp}, 4};
  return {};
}

namespace {

std::string script_path(TForm_mainb& main, const std::string& name) {
  const std::string& app_path = main.state.app_path;
  // A name that cannot be a script's file (a task section edited to ..\..\x) names no script,
  // so it never reaches outside jb_rec.
  if (!name.empty() && !script_name_problem(name)) {
    std::string named = named_script_path(app_path, name);
    if (main.platform().files().exists(named)) return named;
  }
  return scratch_script_path(app_path);
}

void play_frames(TForm_mainb& main, IniFile& script, int32_t after_delay_seconds) {
  Platform& platform = main.platform();
  RunState& flags = main.flags();
  Desktop& desktop = platform.desktop();
  auto wait = [&platform](int64_t ms) {
    delay(platform.clock(), platform.pump(), static_cast<int32_t>(std::clamp<int64_t>(ms, INT32_MIN, INT32_MAX)));
  };
  for (int32_t i = 0;; ++i) {
    if (i >= script.read_integer(kAllSection, kFrameCountKey, 0) || flags.play_stop) break;
    wait(40 - 2 * main.TrackBar_main->position());
    while (flags.play_pause) wait(20);
    const std::string section = std::to_string(i);
    // One look at the file for the whole frame.
    const std::vector<std::string> frame = script.read_strings(section, {{"x", ""}, {"y", ""}, {"kp", "0"}});
    desktop.set_cursor_pos({IniFile::to_integer(frame[0], 0), IniFile::to_integer(frame[1], 0)});
    ButtonSequence events = buttons_for_event(frame[2]);
    for (int k = 0; k < events.count; ++k) desktop.mouse_button(events.buttons[k]);
  }
  if (main.task_watcher_on()) wait(int64_t{after_delay_seconds} * 1000);
}

}  // namespace

void play_jb(TForm_mainb& main, const std::string& name, int32_t after_delay_seconds) {
  Platform& platform = main.platform();
  IniFile script(platform.files(), platform.codec(), script_path(main, name));
  main.flags().playing = true;
  try {
    play_frames(main, script, after_delay_seconds);
  } catch (const SilentAbort&) {
    main.flags().playing = false;
    throw;
  } catch (const std::exception&) {
    main.flags().playing = false;
    remind(platform.ui(), script_texts::kPlayFailed);
    return;
  }
  main.flags().playing = false;
  main.trim_memory();
}

}  // namespace qzr
