#include "script/playback.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/errors.h"
#include "ini/ini_file.h"
#include "platform/platform.h"
#include "platform/wait.h"
#include "script/script_events.h"
#include "script/script_format.h"
#include "script/script_library.h"
#include "script/script_paths.h"
#include "script/screen_check.h"
#include "script/script_texts.h"
#include "state/program_state.h"
#include "state/messages.h"
#include "state/remind.h"

namespace qzr {

namespace {

// A name that is no named script to play plays the scratch recording.
std::string script_path(Platform& platform, const std::string& app_path, const std::string& name) {
  return named_script_to_play(platform.files(), app_path, name).value_or(scratch_script_path(app_path));
}

}  // namespace

void Playback::play_frames(PlayerView& view, IniFile& script, int32_t after_delay_seconds) {
  Platform& platform = platform_;
  Desktop& desktop = platform.desktop();
  auto wait = [&platform](int64_t ms) {
    delay(platform.clock(), platform.pump(), static_cast<int32_t>(std::clamp<int64_t>(ms, INT32_MIN, INT32_MAX)));
  };
  Pace pace;  // the frame's own move and reads do not stretch its period
  for (int32_t i = 0;; ++i) {
    if (i >= read_frame_count(script).value_or(0) || stop_) break;
    const int32_t pace_ms = 40 - 2 * view.speed();
    delay_from(platform.clock(), platform.pump(), pace.start(platform.clock().now_ms(), pace_ms), pace_ms);
    // The user's hotkeys must come as pressed while the playback holds: Alt+T with the
    // script's Ctrl down would be Ctrl+Alt+T.
    if (pause_) input_.lift_modifiers();
    while (pause_) {
      wait(20);
      pace.reset();
    }
    const ScriptFrame frame = read_frame(script, i);
    std::optional<std::vector<ScriptEvent>> events;
    if (frame.events) events = parse_events(*frame.events);
    look_at_targets(view, frame, events ? &*events : nullptr);
    if (events) {
      // The events came during the frame, before its point was taken.
      input_.play_events(*events, view.play_keys());
      desktop.set_cursor_pos(frame.at);
    } else {
      desktop.set_cursor_pos(frame.at);
      input_.play_buttons(buttons_for_event(frame.event), frame.at);
    }
  }
  if (runs_ == 1) input_.release();  // before a task's after-delay
  if (view.task_watcher_on()) wait(int64_t{after_delay_seconds} * 1000);
}

void Playback::tell_screen(PlayerView& view, IniFile& script) {
  if (screen_told_) return;
  screen_told_ = true;
  Messages* messages = view.messages();
  if (!messages) return;
  const std::optional<ScriptScreen> recorded = read_script_screen(script);
  if (!recorded) return;
  const std::string difference = screen_difference(*recorded, current_screen(platform_.desktop()));
  if (!difference.empty()) messages->say(difference);
}

void Playback::look_at_targets(PlayerView& view, const ScriptFrame& frame, const std::vector<ScriptEvent>* events) {
  Messages* messages = view.messages();
  if (!messages) return;
  if (events) {
    for (const ScriptEvent& e : *events)
      if (e.kind != ScriptEventKind::KeyDown && e.kind != ScriptEventKind::KeyUp) targets_.look_at(e.at, *messages);
  }
  targets_.look_at(frame.at, *messages);
}

void Playback::play(PlayerView& view, const std::string& name, int32_t after_delay_seconds) {
  Platform& platform = platform_;
  IniFile script(platform.files(), platform.codec(), script_path(platform, state_.app_path, name));
  Run run(*this);
  playing_ = true;
  try {
    tell_screen(view, script);
    play_frames(view, script, after_delay_seconds);
  } catch (const SilentAbort&) {
    playing_ = false;
    throw;
  } catch (const std::exception&) {
    playing_ = false;
    // Nothing stays down under the box, nor while a repeat run goes on to its next pass.
    input_.release();
    remind(platform.ui(), script_texts::kPlayFailed);
    return;
  }
  playing_ = false;
  trim_memory(platform);
}

void trim_memory(Platform& platform) {
  platform.desktop().trim_working_set();
  platform.pump().process_messages();
}

}  // namespace qzr
