#include "script/recorder.h"

#include <variant>

#include "core/errors.h"
#include "platform/platform.h"
#include "platform/wait.h"
#include "script/current_script.h"
#include "script/script_events.h"
#include "script/script_format.h"
#include "script/screen_check.h"
#include "script/script_paths.h"
#include "script/script_texts.h"
#include "state/program_state.h"
#include "state/messages.h"
#include "state/remind.h"

namespace qzr {

namespace {

constexpr int32_t kControlKey = 17;
constexpr int32_t kLeftWindowsKey = 91;
constexpr int32_t kRightWindowsKey = 92;
constexpr int32_t kSpaceKey = 32;
constexpr int32_t kShiftKey = 16;
constexpr int32_t kAltKey = 18;

// How long the removal of the old scratch script may stay pending, and how often it is looked at.
constexpr int32_t kRemovalPatience = 2000;
constexpr int32_t kRemovalLook = 20;

}  // namespace

Recorder::Recorder(Platform& platform, ProgramState& state, CurrentScript& current, Form& window,
                   RecorderView& view, Messages& messages)
    : platform_(platform),
      state_(state),
      current_(current),
      window_(window),
      view_(view),
      messages_(messages),
      events_([&desktop = platform.desktop()](uint32_t modifiers, int32_t vk) {
        return desktop.holds_hotkey(modifiers, vk);
      }),
      frame_windows_(platform.desktop()) {
}

Recorder::~Recorder() = default;

void Recorder::rec() {
  start();
  if (!failed_) sample_loop();
  finish(failed_);
}

void Recorder::install_kb_hook() {
  kb_hook_ = platform_.desktop().install_keyboard_hook([this](const HookedKey& key) { kb_hook_proc(key); });
}

void Recorder::start() {
  install_kb_hook();
  current_.forget();
  recording_ = true;
  frame_count_ = 0;
  failed_ = false;
  screen_ = current_screen(platform_.desktop());
  if (!remove_old_scratch()) {
    failed_ = true;
    return;
  }
  script_ini_ = std::make_unique<IniFile>(platform_.files(), platform_.codec(), scratch_script_path(state_.app_path),
                                          IniFile::Writes::ScratchTail);
  Desktop& desktop = platform_.desktop();
  uint32_t held = 0;
  for (auto [vk, modifier] : {std::pair{kShiftKey, kModShift}, {kControlKey, kModControl}, {kAltKey, kModAlt},
                              {kLeftWindowsKey, kModWin}, {kRightWindowsKey, kModWin}})
    if (desktop.key_held(vk)) held |= modifier;
  events_.start(held);
  frame_windows_.start();
  in_run_ = true;
  platform_.hook_libraries().start_mouse_hook(window_, kMouseBaseMessage);
  platform_.hook_libraries().enable_key_hook();
  // Once the hooks run: what it sees from now on they must report.
  hook_watch_.reset();
  witness_ = platform_.desktop().watch_input([this](const WitnessedInput& input) {
    if (in_run_) hook_watch_.witnessed(input, platform_.clock().now_ms(), frame_count_);
  });
  view_.show_recording(true);
}

bool Recorder::remove_old_scratch() {
  // A scratch script that cannot be removed would mix the old recording into the new one, and
  // the failed recording's frame count would end up in it. A removal reported as done can still
  // leave the file, so it must be gone: for a moment while another program has it open (a
  // virus scanner, an editor: the removal waits for its close), for good in a folder Wine may
  // not change.
  const std::string path = scratch_script_path(state_.app_path);
  FileSystem& files = platform_.files();
  if (files.exists(path) && !files.remove(path)) return false;
  for (int32_t waited = 0; files.exists(path); waited += kRemovalLook) {
    if (waited >= kRemovalPatience) return false;
    delay(platform_.clock(), platform_.pump(), kRemovalLook);
  }
  return true;
}

void Recorder::restart_hooks(int32_t frame) {
  HookLibraries& libraries = platform_.hook_libraries();
  libraries.stop_mouse_hook();
  libraries.disable_key_hook();
  kb_hook_.reset();
  install_kb_hook();
  libraries.start_mouse_hook(window_, kMouseBaseMessage);
  libraries.enable_key_hook();
  messages_.say(script_texts::hook_dropped(frame));
}

void Recorder::sample_loop() {
  try {
    Pace pace;  // the frame's own look and write do not stretch its period
    while (recording_ && !failed_) {
      delay_from(platform_.clock(), platform_.pump(), pace.start(platform_.clock().now_ms(), 20), 20);
      if (failed_) break;  // an event's write failed during the wait: the file takes no more
      Point p = platform_.desktop().cursor_pos();
      // A stop during the wait makes this frame the last.
      const bool last = !recording_ || frame_count_ + 1 == kFrameLimit;
      // One look at the file and one write for the frame, its events and its window with it.
      write_frame_sample(*script_ini_, frame_count_, p, events_.take_frame(last), frame_windows_.take_frame(p));
      if (auto frame = hook_watch_.dropped(platform_.clock().now_ms())) restart_hooks(*frame);
      ++frame_count_;
      if (frame_count_ == kFrameLimit) {
        remind(platform_.ui(), script_texts::kRecordLimit, MbButtons::Ok, &window_);
        break;
      }
    }
  } catch (const SilentAbort&) {
    throw;
  } catch (const std::exception&) {
    failed_ = true;
  }
}

void Recorder::finish(bool failed) {
  view_.show_recording(false);
  if (in_run_) {
    platform_.hook_libraries().stop_mouse_hook();
    platform_.hook_libraries().disable_key_hook();
  }
  witness_.reset();
  kb_hook_.reset();
  in_run_ = false;

  // A write that failed leaves the file without its frame count.
  if (script_ini_ && failed) close_after_failed_write();
  view_.show_script_name(script_texts::kScratchName);
  view_.show_frame_count(frame_count_);
  if (script_ini_ && !failed) {
    try {
      write_script_end(*script_ini_, frame_count_, screen_);
    } catch (const std::exception&) {
      failed = true;
      close_after_failed_write();
      view_.show_frame_count(frame_count_);
    }
  }
  recording_ = false;
  script_ini_.reset();
  if (failed) {
    remind(platform_.ui(), script_texts::kRecordFailed);
  }
}

void Recorder::close_after_failed_write() {
  namespace t = script_texts;
  const WriteFailure why = platform_.files().last_write_failure();
  const std::optional<int32_t> kept = close_after_failure(*script_ini_, frame_count_, screen_);
  frame_count_ = kept.value_or(0);
  const std::string reason = why.no_room ? t::kNoRoom : why.reason.empty() ? t::kWriteRefused : why.reason;
  messages_.say(reason + (kept ? t::kStoppedKeeping + std::to_string(*kept) + t::kFrames : t::kStoppedKeepingNothing));
}

void Recorder::on_hook_event(const HookEvent& event) {
  if (!in_run_) return;
  std::visit([this](const auto& e) { take(e); }, event);
}

void Recorder::take(const HookedMouse& mouse) {
  using Kind = HookedMouse::Kind;
  if (mouse.message < kMouseEventCount) write_event(kMouseEvents[mouse.message]);
  ScriptEvent e;
  e.at = mouse.at;
  switch (mouse.kind) {
    case Kind::ButtonDown:
    case Kind::ButtonUp: {
      const bool down = mouse.kind == Kind::ButtonDown;
      hook_watch_.reported({down ? WitnessedInput::Kind::ButtonDown : WitnessedInput::Kind::ButtonUp, mouse.button},
                           platform_.clock().now_ms());
      e.kind = down ? ScriptEventKind::ButtonDown : ScriptEventKind::ButtonUp;
      e.button = static_cast<ScriptButton>(mouse.button);
      break;
    }
    case Kind::Wheel:
    case Kind::HorizontalWheel:
      e.kind = mouse.kind == Kind::Wheel ? ScriptEventKind::Wheel : ScriptEventKind::HorizontalWheel;
      e.delta = mouse.delta;
      break;
    case Kind::DoubleClick:
      // Its second down is already in ev.
      return;
  }
  frame_windows_.event_at(e.at);
  events_.mouse(e);
}

void Recorder::take(const HookedKeyCodes& codes) {
  hook_watch_.reported({codes.up ? WitnessedInput::Kind::KeyUp : WitnessedInput::Kind::KeyDown, 0},
                       platform_.clock().now_ms());
  events_.key(codes.vk, codes.scan, codes.extended, codes.up);
}

void Recorder::take(const HookedKeyName& key) {
  std::string text = key_event_text(key);
  if (!text.empty()) write_event(text);
}

std::string Recorder::key_event_text(const HookedKeyName& key) {
  const int32_t code = key.vk;
  switch (key.group) {
    case kKeyGroupDown:
      return platform_.desktop().key_held(kControlKey) ? std::string() : qzr::key_event_text(KeyEventKind::Down, code);
    case kKeyGroupUp:
      return code == kSpaceKey ? std::string() : qzr::key_event_text(KeyEventKind::Up, code);
    case kKeyGroupSystemDown:
      return qzr::key_event_text(KeyEventKind::SystemDown, code);
    default:
      return qzr::key_event_text(KeyEventKind::SystemUp, code);
  }
}

void Recorder::kb_hook_proc(const HookedKey& key) {
  if (!in_run_) return;
  const int32_t vk = key.vk;
  if (vk != kLeftWindowsKey && vk != kRightWindowsKey && key.windows_held)
    write_event(qzr::key_event_text(KeyEventKind::WithWindowsKey, vk));
  if (vk == kSpaceKey && key.control_held) write_event(kCtrlSpaceEvent);
}

void Recorder::write_event(const std::string& text) {
  if (failed_) return;
  try {
    write_frame_event(*script_ini_, frame_count_, text);
  } catch (const std::exception&) {
    // Ends the recording; the loop reports it.
    failed_ = true;
    recording_ = false;
  }
}

}  // namespace qzr
