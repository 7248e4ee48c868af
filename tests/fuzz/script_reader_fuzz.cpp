// A script of any bytes played by the player itself over the headless platform. Once it has
// played kFrameBound frames the stop hotkey's request arrives, as a message during the next
// frame's pace wait, so a script whose count claims a billion frames ends after the frame in
// hand. What the platform recorded is then held against the file as a fresh read gives it:
// the kp buttons of the frames without a readable ev, the mouse events of the ev of the others,
// their keys (none with the keyboard off, which inputs of odd length play with), only events of
// known kinds, none that makes a hotkey held, no lone Alt, and nothing left down at the end.
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "check.h"

#include "ini/ini_file.h"
#include "memory_files.h"
#include "platform/desktop.h"
#include "platform/headless/headless_platform.h"
#include "platform/ui.h"
#include "script/playback.h"
#include "script/script_events.h"
#include "script/script_format.h"
#include "script/script_paths.h"
#include "state/program_state.h"

using namespace qzr;

namespace {

constexpr int32_t kFrameBound = 4096;
// The track bar's position in a fresh main window: 20 ms a frame. Every position of the bar
// waits a little, and only a wait handles the stop's message.
constexpr int kSpeed = 10;
constexpr double kFrameMs = 40 - 2 * kSpeed;

bool known_button(uint32_t button) {
  return button == kLeftDown || button == kLeftUp || button == kRightDown || button == kRightUp;
}

// The hotkeys the program holds while a playback runs, as the main window registers them with
// a typical option.ini; a script may hold any of them.
struct Hotkey {
  uint32_t modifiers;
  int32_t vk;
};
constexpr Hotkey kHotkeys[] = {{kModControl, 'Q'}, {kModControl, 'W'}, {kModAlt, 'T'}, {kModAlt, 'F'},
                               {kModShift, 113},   {kModShift, 114},   {0, 120},       {0, 121}};

// A sent mouse event as the ev event it stands for: its flag, data and point.
struct MouseEvent {
  uint32_t flags;
  int32_t data;
  Point at;
  bool operator==(const MouseEvent&) const = default;
};
std::optional<MouseEvent> mouse_event_of(const ScriptEvent& e) {
  static constexpr uint32_t kDown[] = {kLeftDown, kRightDown, kMiddleDown, kExtraDown, kExtraDown};
  static constexpr uint32_t kUp[] = {kLeftUp, kRightUp, kMiddleUp, kExtraUp, kExtraUp};
  const int b = static_cast<int>(e.button);
  const int32_t extra = e.button == ScriptButton::X1 ? 1 : e.button == ScriptButton::X2 ? 2 : 0;
  switch (e.kind) {
    case ScriptEventKind::ButtonDown: return MouseEvent{kDown[b], extra, e.at};
    case ScriptEventKind::ButtonUp: return MouseEvent{kUp[b], extra, e.at};
    case ScriptEventKind::Wheel: return MouseEvent{kWheel, e.delta, e.at};
    case ScriptEventKind::HorizontalWheel: return MouseEvent{kHorizontalWheel, e.delta, e.at};
    default: return std::nullopt;
  }
}

// What a sent input holds down: buttons by their down flag and extra button, keys by code.
struct Pressed {
  std::set<std::pair<uint32_t, int32_t>> buttons;
  std::map<int32_t, int> keys;  // key code: down
  void apply(const InputEvent& e) {
    if (e.kind == InputEvent::Kind::Key) {
      if (e.up) {
        keys.erase(e.vk);
      } else {
        keys[e.vk] = 1;
      }
      return;
    }
    static const std::map<uint32_t, uint32_t> kDownOfUp = {
        {kLeftUp, kLeftDown}, {kRightUp, kRightDown}, {kMiddleUp, kMiddleDown}, {kExtraUp, kExtraDown}};
    if (const auto up = kDownOfUp.find(e.flags); up != kDownOfUp.end()) {
      buttons.erase({up->second, e.data});
    } else if (e.flags != kWheel && e.flags != kHorizontalWheel) {
      buttons.insert({e.flags, e.data});
    }
  }
  uint32_t modifiers() const {
    uint32_t mods = 0;
    for (const auto& [vk, down] : keys) mods |= modifier_of(vk);
    return mods;
  }
  bool empty() const { return buttons.empty() && keys.empty(); }
};

// The main window as the player asks it. The player reads the speed once before each frame,
// which marks where each frame's button events begin.
class BoundedView final : public PlayerView {
 public:
  BoundedView(headless::HeadlessPlatform& platform, Playback& playback, bool keys)
      : platform_(platform), playback_(playback), keys_(keys) {}

  int speed() override {
    const size_t played = platform_.pointer_moves().size();
    // One pointer move a frame. The stop is handled inside a frame's wait, so no frame begins
    // after it; the bound also ends a player that never handles it.
    FUZZ_CHECK(played == buttons_before.size());
    FUZZ_CHECK(!stop_handled);
    FUZZ_CHECK(played <= static_cast<size_t>(kFrameBound));
    buttons_before.push_back(platform_.button_events().size());
    if (played == static_cast<size_t>(kFrameBound) && !stop_posted_) {
      stop_posted_ = true;
      platform_.at(platform_.now(), [this] {
        // What the stop hotkey does to a playback.
        playback_.stop();
        stop_handled = true;
        played_at_stop = platform_.pointer_moves().size();
      });
    }
    return kSpeed;
  }
  bool task_watcher_on() override { return false; }
  bool play_keys() override { return keys_; }

  std::vector<size_t> buttons_before;  // button events synthesized before each frame began
  bool stop_handled = false;
  size_t played_at_stop = 0;

 private:
  headless::HeadlessPlatform& platform_;
  Playback& playback_;
  bool keys_;
  bool stop_posted_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::MemoryFiles files;
  headless::HeadlessPlatform platform("C:\\qzr\\QZR.exe");
  platform.use_files(&files);
  ProgramState state;
  state.app_path = "C:\\qzr\\";
  const std::string path = named_script_path(state.app_path, "a");
  files.files[path] = std::string(reinterpret_cast<const char*>(data), size);

  std::unique_ptr<Form> window = platform.ui().create_form({.window_class = "TForm_mainb"});
  int32_t id = 0;
  for (const Hotkey& h : kHotkeys) FUZZ_CHECK(platform.desktop().register_hotkey(*window, ++id, h.modifiers, h.vk));

  Playback playback(platform, state);
  const bool keys = size % 2 == 0;
  BoundedView view(platform, playback, keys);
  playback.play(view, "a", 0);

  FUZZ_CHECK(!playback.playing());
  FUZZ_CHECK(platform.boxes().empty());
  FUZZ_CHECK(platform.reported_errors().empty());
  FUZZ_CHECK(platform.working_set_trims() == 1);

  IniFile script(files, platform.codec(), path);
  const int32_t count = script.read_integer(kAllSection, kFrameCountKey, 0);
  const std::vector<Point>& moves = platform.pointer_moves();
  const std::vector<headless::ButtonEvent>& buttons = platform.button_events();
  const size_t played = moves.size();
  // Every frame the file counts, up to the bound and the frame in hand when the stop came.
  const size_t expected = static_cast<size_t>(std::clamp<int32_t>(count, 0, kFrameBound + 1));
  FUZZ_CHECK(played == expected);
  FUZZ_CHECK(view.stop_handled == (count > kFrameBound));
  FUZZ_CHECK(!view.stop_handled || played == view.played_at_stop + 1);
  FUZZ_CHECK(view.buttons_before.size() == played);
  // Each frame waits its pace and nothing more: the frame's own reads take no virtual time.
  FUZZ_CHECK(platform.now() == kFrameMs * static_cast<double>(played));

  // The mouse events of the frames' ev, in order, and their key downs but the modifiers'.
  std::vector<MouseEvent> ev_mouse;
  std::vector<int32_t> ev_key_downs;
  for (size_t i = 0; i < played; ++i) {
    const std::string section = frame_section(static_cast<int32_t>(i));
    const Point at{script.read_integer(section, kFrameXKey, 0), script.read_integer(section, kFrameYKey, 0)};
    FUZZ_CHECK(moves[i] == at);
    const size_t begin = view.buttons_before[i];
    const size_t end = i + 1 < played ? view.buttons_before[i + 1] : buttons.size();
    FUZZ_CHECK(begin <= end && end - begin <= 4);
    // A frame with ev that reads plays it and not its kp.
    const std::string ev = script.read_string(section, kFrameEventsKey, "\n");
    const std::optional<std::vector<ScriptEvent>> events = ev == "\n" ? std::nullopt : parse_events(ev);
    if (events) {
      FUZZ_CHECK(begin == end);
      for (const ScriptEvent& e : *events) {
        if (const std::optional<MouseEvent> m = mouse_event_of(e)) ev_mouse.push_back(*m);
        if (e.kind == ScriptEventKind::KeyDown && modifier_of(e.vk) == 0) ev_key_downs.push_back(e.vk);
      }
      continue;
    }
    const ButtonSequence recorded = buttons_for_event(script.read_string(section, kFrameEventKey, "0"));
    FUZZ_CHECK(end - begin == static_cast<size_t>(recorded.count));
    for (size_t k = begin; k < end; ++k) {
      FUZZ_CHECK(known_button(buttons[k].button));
      FUZZ_CHECK(buttons[k].button == recorded.buttons[k - begin]);
      FUZZ_CHECK(buttons[k].at == at);
    }
  }

  // Every sent event is of a known kind. The ev's mouse events come in their order at their
  // points; the releases at the end carry no point. The key downs but the modifiers' are the
  // ev's in their order, some left out.
  std::vector<MouseEvent> sent_mouse;
  std::vector<int32_t> sent_key_downs;
  for (const headless::SentInput& call : platform.sent_inputs()) {
    FUZZ_CHECK(!call.events.empty());
    for (const InputEvent& e : call.events) {
      if (e.kind == InputEvent::Kind::Key) {
        FUZZ_CHECK(keys);
        FUZZ_CHECK(e.vk >= 1 && e.vk <= 254 && e.scan >= 0 && e.scan <= 0xFFFF);
        if (!e.up && modifier_of(e.vk) == 0) sent_key_downs.push_back(e.vk);
        continue;
      }
      const bool extra = e.flags == kExtraDown || e.flags == kExtraUp;
      const bool wheel = e.flags == kWheel || e.flags == kHorizontalWheel;
      FUZZ_CHECK(extra || wheel || e.flags == kLeftDown || e.flags == kLeftUp || e.flags == kRightDown ||
                 e.flags == kRightUp || e.flags == kMiddleDown || e.flags == kMiddleUp);
      FUZZ_CHECK(extra ? e.data == 1 || e.data == 2 : wheel ? e.data >= -kWheelDeltaLimit && e.data <= kWheelDeltaLimit
                                                            : e.data == 0);
      if (e.at) sent_mouse.push_back({e.flags, e.data, *e.at});
    }
  }
  FUZZ_CHECK(sent_mouse == ev_mouse);
  size_t next = 0;
  for (int32_t vk : sent_key_downs) {
    while (next < ev_key_downs.size() && ev_key_downs[next] != vk) ++next;
    FUZZ_CHECK(next < ev_key_downs.size());
    ++next;
  }

  // Over everything synthesized, kp buttons included: no key down makes a hotkey held with the
  // modifiers down at that moment, Alt never goes down and up with nothing between, and nothing
  // is left down.
  Pressed pressed;
  bool lone_alt = false;  // Alt went down and nothing has come since
  for (const InputEvent& e : platform.input_events()) {
    const bool alt = e.kind == InputEvent::Kind::Key && modifier_of(e.vk) == kModAlt;
    if (e.kind == InputEvent::Kind::Key && !e.up && modifier_of(e.vk) == 0) {
      for (const Hotkey& h : kHotkeys) FUZZ_CHECK(!(h.vk == e.vk && h.modifiers == pressed.modifiers()));
    }
    if (alt && e.up) FUZZ_CHECK(!lone_alt);
    if (alt && !e.up && (pressed.modifiers() & kModAlt) == 0) {
      lone_alt = true;
    } else if (!alt) {
      lone_alt = false;
    }
    pressed.apply(e);
  }
  FUZZ_CHECK(pressed.empty());
  return 0;
}
