#include "script/recorder.h"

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
      }) {
  for (int n = 1; n <= 1199; ++n) key_names_.emplace(state_.key_msgs[n], n);
  key_codes_msg_ = platform_.desktop().register_window_message(kKeyCodesMessageName);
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

  // A scratch script that cannot be removed would mix the old recording into the new one, and
  // the failed recording's frame count would end up in it. A removal reported as done can still
  // leave the file, so it must be gone: for a moment while another program has it open (a
  // virus scanner, an editor: the removal waits for its close), for good in a folder Wine may
  // not change.
  const std::string path = scratch_script_path(state_.app_path);
  FileSystem& files = platform_.files();
  if (files.exists(path) && !files.remove(path)) {
    failed_ = true;
    return;
  }
  for (int32_t waited = 0; files.exists(path); waited += kRemovalLook) {
    if (waited >= kRemovalPatience) {
      failed_ = true;
      return;
    }
    delay(platform_.clock(), platform_.pump(), kRemovalLook);
  }
  script_ini_ = std::make_unique<IniFile>(files, platform_.codec(), path, IniFile::Writes::ScratchTail);
  Desktop& desktop = platform_.desktop();
  uint32_t held = 0;
  for (auto [vk, modifier] : {std::pair{kShiftKey, kModShift}, {kControlKey, kModControl}, {kAltKey, kModAlt},
                              {kLeftWindowsKey, kModWin}, {kRightWindowsKey, kModWin}})
    if (desktop.key_held(vk)) held |= modifier;
  events_.start(held);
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
      // One look at the file and one write for the frame, its events with it.
      write_frame_sample(*script_ini_, frame_count_, p, events_.take_frame(last));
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

  // A write that failed leaves the file without its frame count: it is closed after the frames
  // written whole, as many as there is room for, and the message line says why and what stayed.
  auto close_script = [this] {
    namespace t = script_texts;
    const WriteFailure why = platform_.files().last_write_failure();
    const std::optional<int32_t> kept = close_after_failure(*script_ini_, frame_count_, screen_);
    frame_count_ = kept.value_or(0);
    const std::string reason = why.no_room ? t::kNoRoom : why.reason.empty() ? t::kWriteRefused : why.reason;
    messages_.say(reason + (kept ? t::kStoppedKeeping + std::to_string(*kept) + t::kFrames : t::kStoppedKeepingNothing));
  };
  if (script_ini_ && failed) close_script();
  view_.show_script_name(script_texts::kScratchName);
  view_.show_frame_count(frame_count_);
  if (script_ini_ && !failed) {
    try {
      write_script_end(*script_ini_, frame_count_, screen_);
    } catch (const std::exception&) {
      failed = true;
      close_script();
      view_.show_frame_count(frame_count_);
    }
  }
  recording_ = false;
  script_ini_.reset();
  if (failed) {
    remind(platform_.ui(), script_texts::kRecordFailed);
  }
}

void Recorder::on_message(const WindowMessage& message) {
  if (!in_run_) return;
  if (message.msg >= kMouseBaseMessage && message.msg < kMouseBaseMessage + kMouseHookMessageCount) {
    take_mouse_event(message);
    return;
  }
  if (message.msg == key_codes_msg_) {
    const auto codes = static_cast<uint32_t>(message.wparam);
    const auto flags = static_cast<uint32_t>(message.lparam);
    hook_watch_.reported({(flags & kKeyCodesUp) ? WitnessedInput::Kind::KeyUp : WitnessedInput::Kind::KeyDown, 0},
                         platform_.clock().now_ms());
    events_.key(static_cast<int32_t>(codes & 0xFFFF), static_cast<int32_t>(codes >> 16 & 0xFFFF),
                (flags & kKeyCodesExtended) != 0, (flags & kKeyCodesUp) != 0);
    return;
  }
  auto it = key_names_.find(message.msg);
  if (it == key_names_.end()) return;
  std::string text = key_event_text(it->second);
  if (!text.empty()) write_event(text);
}

void Recorder::take_mouse_event(const WindowMessage& message) {
  const uint32_t offset = message.msg - kMouseBaseMessage;
  if (offset < kMouseEventCount) write_event(kMouseEvents[offset]);
  // MAKELPARAM(x, y), each signed in 16 bits; mouseData's high word, signed for the wheels.
  const auto lparam = static_cast<uint32_t>(message.lparam);
  const auto data = static_cast<uint16_t>(static_cast<uint32_t>(message.wparam) >> 16);
  ScriptEvent e;
  e.at = {static_cast<int16_t>(lparam & 0xFFFF), static_cast<int16_t>(lparam >> 16)};
  report_button(offset, data);
  switch (offset) {
    case kMouseLeftDown:
    case kMouseLeftUp:
      e.button = ScriptButton::Left;
      break;
    case kMouseRightDown:
    case kMouseRightUp:
      e.button = ScriptButton::Right;
      break;
    case kMouseMiddleDown:
    case kMouseMiddleUp:
      e.button = ScriptButton::Middle;
      break;
    case kMouseExtraDown:
    case kMouseExtraUp:
      if (data != 1 && data != 2) return;
      e.button = data == 1 ? ScriptButton::X1 : ScriptButton::X2;
      break;
    case kMouseWheel:
    case kMouseHorizontalWheel:
      e.kind = offset == kMouseWheel ? ScriptEventKind::Wheel : ScriptEventKind::HorizontalWheel;
      e.delta = static_cast<int16_t>(data);
      events_.mouse(e);
      return;
    default:
      // The double-click's second down is already in ev.
      return;
  }
  const bool down = offset == kMouseLeftDown || offset == kMouseRightDown || offset == kMouseMiddleDown ||
                    offset == kMouseExtraDown;
  e.kind = down ? ScriptEventKind::ButtonDown : ScriptEventKind::ButtonUp;
  events_.mouse(e);
}

std::string Recorder::key_event_text(int name) {
  Desktop& desktop = platform_.desktop();
  const int code = name % 300;
  switch (name / 300) {
    case 0:
      return desktop.key_held(kControlKey) ? std::string() : qzr::key_event_text(KeyEventKind::Down, code);
    case 1:
      return code == kSpaceKey ? std::string() : qzr::key_event_text(KeyEventKind::Up, code);
    case 2:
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

void Recorder::report_button(uint32_t offset, uint16_t data) {
  using Kind = WitnessedInput::Kind;
  WitnessedInput input;
  switch (offset) {
    case kMouseLeftDown: input = {Kind::ButtonDown, 0}; break;
    case kMouseLeftUp: input = {Kind::ButtonUp, 0}; break;
    case kMouseRightDown: input = {Kind::ButtonDown, 1}; break;
    case kMouseRightUp: input = {Kind::ButtonUp, 1}; break;
    case kMouseMiddleDown: input = {Kind::ButtonDown, 2}; break;
    case kMouseMiddleUp: input = {Kind::ButtonUp, 2}; break;
    case kMouseExtraDown:
    case kMouseExtraUp:
      if (data != 1 && data != 2) return;
      input = {offset == kMouseExtraDown ? Kind::ButtonDown : Kind::ButtonUp, data == 1 ? 3 : 4};
      break;
    default:
      return;  // wheels, and the double-click's extra message
  }
  hook_watch_.reported(input, platform_.clock().now_ms());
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
