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
#include "script/window_name.h"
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

namespace {

constexpr double kWindowLookMs = 100;  // how often a wait looks for its window

bool has_point(const ScriptEvent& e) { return e.kind != ScriptEventKind::KeyDown && e.kind != ScriptEventKind::KeyUp; }

// The points of a frame in the order they go out: an ev frame's buttons and wheels, then the
// pointer's move; a kp frame's move, then its buttons at the same point.
std::vector<FramePoint> frame_points(const ScriptFrame& frame, const std::vector<ScriptEvent>* events,
                                     const ButtonSequence& buttons) {
  std::vector<FramePoint> points;
  if (events) {
    for (const ScriptEvent& e : *events) {
      if (!has_point(e)) continue;
      const PointUse use = e.kind == ScriptEventKind::ButtonDown ? PointUse::Press
                           : e.kind == ScriptEventKind::ButtonUp ? PointUse::Release
                                                                 : PointUse::Wheel;
      points.push_back({e.at, use, static_cast<int>(e.button)});
    }
    points.push_back({frame.at, PointUse::Move});
    return points;
  }
  points.push_back({frame.at, PointUse::Move});
  for (int k = 0; k < buttons.count; ++k) {
    const uint32_t b = buttons.buttons[k];
    const bool down = b == kLeftDown || b == kRightDown;
    const int button = b == kRightDown || b == kRightUp ? static_cast<int>(ScriptButton::Right) : 0;
    points.push_back({frame.at, down ? PointUse::Press : PointUse::Release, button});
  }
  return points;
}

// The message line is one line: a title's line breaks and tabs go as blanks.
std::string one_line(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  return text;
}

// The recorded primary monitor onto the current one, where the view asks for it and the sizes
// differ (a difference of DPI alone scales nothing).
std::optional<ScreenScale> screen_scale(PlayerView& view, Desktop& desktop, const std::optional<ScriptScreen>& recorded) {
  if (!view.scale_to_screen() || !recorded || recorded->primary_width <= 0 || recorded->primary_height <= 0)
    return std::nullopt;
  const ScreenRect now = desktop.primary_monitor();
  if (now.width <= 0 || now.height <= 0) return std::nullopt;
  if (now.width == recorded->primary_width && now.height == recorded->primary_height) return std::nullopt;
  return ScreenScale{{0, 0, recorded->primary_width, recorded->primary_height}, now};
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
    if (desktop.input_desktop_locked()) {
      end_for_window(view, script_texts::kInputDesktopLocked);
      break;
    }
    // The user's hotkeys must come as pressed while the playback holds: Alt+T with the
    // script's Ctrl down would be Ctrl+Alt+T.
    if (pause_) input_.lift_modifiers();
    while (pause_) {
      wait(20);
      pace.reset();
    }
    const ScriptFrame frame = read_frame(script, i);
    if (frame.window) follow_.name_window(parse_window_name(*frame.window));
    std::optional<std::vector<ScriptEvent>> events;
    if (frame.events) events = parse_events(*frame.events);
    const ButtonSequence buttons = events ? ButtonSequence{} : buttons_for_event(frame.event);
    const std::vector<FramePoint> points = frame_points(frame, events ? &*events : nullptr, buttons);
    WindowFollow::Plan plan = follow_.plan(points, input_.holds_buttons());
    if (plan.outcome == WindowFollow::Outcome::Wait) {
      if (!wait_for_window(view, points, plan)) break;
      pace.reset();  // as after a pause: no burst of the frames meanwhile due
    }
    if (plan.outcome == WindowFollow::Outcome::OffScreen) {
      end_for_window(view, script_texts::kShiftedOffScreen);
      break;
    }
    if (plan.outcome == WindowFollow::Outcome::Shrunken || plan.outcome == WindowFollow::Outcome::Covered) {
      const std::string title = one_line(follow_.title());
      end_for_window(view, plan.outcome == WindowFollow::Outcome::Shrunken ? script_texts::window_shrunk(title)
                                                                            : script_texts::window_covered(title));
      break;
    }
    // Every point as it plays now, in the order frame_points gave them.
    size_t next = 0;
    if (events) {
      for (ScriptEvent& e : *events)
        if (has_point(e)) e.at = plan.at[next++];
    }
    const Point at = plan.at[next];
    look_at_targets(view, at, events ? &*events : nullptr);
    if (events) {
      // The events came during the frame, before its point was taken.
      input_.play_events(*events, view.play_keys());
      desktop.set_cursor_pos(at);
    } else {
      desktop.set_cursor_pos(at);
      input_.play_buttons(buttons, buttons.count > 0 ? plan.at[next + 1] : at);
    }
    follow_.played();
  }
  if (runs_ == 1) input_.release();  // before a task's after-delay
  if (view.task_watcher_on()) wait(int64_t{after_delay_seconds} * 1000);
}

bool Playback::wait_for_window(PlayerView& view, const std::vector<FramePoint>& points, WindowFollow::Plan& plan) {
  Platform& platform = platform_;
  Messages* messages = view.messages();
  const std::string title = one_line(follow_.title());
  const double limit_ms = 1000.0 * view.window_wait_seconds();
  if (limit_ms > 0 && messages) messages->say(script_texts::window_waited_for(title));
  double waited = 0;
  while (plan.outcome == WindowFollow::Outcome::Wait) {
    if (stop_) return false;
    if (waited >= limit_ms) {
      end_for_window(view, script_texts::window_not_found(title));
      return false;
    }
    if (pause_) input_.lift_modifiers();
    const double before = platform.clock().now_ms();
    delay(platform.clock(), platform.pump(), static_cast<int32_t>(kWindowLookMs));
    // A pause holds the wait: its time does not count.
    if (!pause_) waited += platform.clock().now_ms() - before;
    if (stop_) return false;
    if (!pause_ && follow_.look_again()) plan = follow_.plan(points, input_.holds_buttons());
  }
  while (pause_ && !stop_) delay(platform.clock(), platform.pump(), 20);
  return !stop_;
}

void Playback::end_for_window(PlayerView& view, const std::string& why) {
  target_lost_ = true;
  stop_ = true;
  input_.release();
  window_ending_ = why;
  if (Messages* messages = view.messages()) messages->say(why);
}

void Playback::tell_screen(PlayerView& view, const std::optional<ScriptScreen>& recorded, bool scaled) {
  if (screen_told_) return;
  screen_told_ = true;
  Messages* messages = view.messages();
  if (!messages || !recorded) return;
  const std::string difference = screen_difference(*recorded, current_screen(platform_.desktop()));
  if (!difference.empty())
    messages->say(difference + (scaled ? script_texts::kScaledToScreen : script_texts::kPlayedAsRecorded));
}

void Playback::look_at_targets(PlayerView& view, Point at, const std::vector<ScriptEvent>* events) {
  Messages* messages = view.messages();
  if (!messages) return;
  if (events) {
    for (const ScriptEvent& e : *events)
      if (has_point(e)) targets_.look_at(e.at, *messages);
  }
  targets_.look_at(at, *messages);
}

void Playback::play(PlayerView& view, const std::string& name, int32_t after_delay_seconds, PointShift shift) {
  Platform& platform = platform_;
  IniFile script(platform.files(), platform.codec(), script_path(platform, state_.app_path, name));
  Run run(*this);
  playing_ = true;
  try {
    const std::optional<ScriptScreen> recorded = read_script_screen(script);
    const std::optional<ScreenScale> scale = screen_scale(view, platform.desktop(), recorded);
    tell_screen(view, recorded, scale.has_value());
    follow_.begin_pass({view.follow_windows(), scale, shift});
    play_frames(view, script, after_delay_seconds);
  } catch (const SilentAbort&) {
    playing_ = false;
    throw;
  } catch (const std::exception&) {
    playing_ = false;
    // Nothing stays down under the box, nor while a repeat run goes on to its next pass.
    input_.release();
    if (view.shows_boxes()) {
      remind(platform.ui(), script_texts::kPlayFailed);
    } else {
      missing_ = true;
      stop_ = true;
      if (Messages* messages = view.messages()) messages->say(script_texts::kPlayFailed);
    }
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
