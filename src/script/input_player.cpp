#include "script/input_player.h"

#include <algorithm>
#include <iterator>

namespace qzr {

namespace {

struct ButtonFlags {
  uint32_t down;
  uint32_t up;
  int32_t data;  // which extra button
};
// By ScriptButton.
constexpr ButtonFlags kButtonFlags[] = {
    {kLeftDown, kLeftUp, 0}, {kRightDown, kRightUp, 0}, {kMiddleDown, kMiddleUp, 0},
    {kExtraDown, kExtraUp, 1}, {kExtraDown, kExtraUp, 2},
};

// Virtual-key codes: the generic modifiers, which the key state answers for both sides, and the
// Windows keys.
constexpr int32_t kShift = 16, kControl = 17, kAlt = 18, kLeftWin = 91, kRightWin = 92;

InputEvent key_event(int32_t vk, int32_t scan, bool extended, bool up) {
  return InputEvent::key(vk, scan, extended, up);
}

}  // namespace

void InputPlayer::button(ScriptButton b, bool down) {
  const uint32_t bit = 1u << static_cast<int>(b);
  buttons_down_ = down ? buttons_down_ | bit : buttons_down_ & ~bit;
}

void InputPlayer::play_buttons(const ButtonSequence& buttons, Point at) {
  for (int k = 0; k < buttons.count; ++k) {
    const uint32_t b = buttons.buttons[k];
    desktop_.mouse_button_at(at, b);
    if (b == kLeftDown || b == kLeftUp) button(ScriptButton::Left, b == kLeftDown);
    if (b == kRightDown || b == kRightUp) button(ScriptButton::Right, b == kRightDown);
  }
}

void InputPlayer::play_events(const std::vector<ScriptEvent>& events, bool keys) {
  std::vector<InputEvent> out;
  for (const ScriptEvent& e : events) {
    switch (e.kind) {
      case ScriptEventKind::ButtonDown:
      case ScriptEventKind::ButtonUp: {
        const bool down = e.kind == ScriptEventKind::ButtonDown;
        const ButtonFlags& flags = kButtonFlags[static_cast<int>(e.button)];
        if (keys) press_modifiers(out, true);
        out.push_back(InputEvent::mouse(down ? flags.down : flags.up, e.at, flags.data));
        button(e.button, down);
        break;
      }
      case ScriptEventKind::Wheel:
      case ScriptEventKind::HorizontalWheel:
        if (keys) press_modifiers(out, true);
        out.push_back(InputEvent::mouse(e.kind == ScriptEventKind::Wheel ? kWheel : kHorizontalWheel, e.at, e.delta));
        break;
      case ScriptEventKind::KeyDown:
        if (keys) key_down(out, e);
        break;
      case ScriptEventKind::KeyUp:
        if (keys) key_up(out, e);
        break;
    }
  }
  if (!out.empty()) desktop_.send_events(out);
}

void InputPlayer::press_modifiers(std::vector<InputEvent>& out, bool held_back) {
  for (Modifier& m : modifiers_) {
    if (m.state == ModifierState::Down || held_back) {
      out.push_back(key_event(m.vk, m.scan, m.extended, false));
      m.state = ModifierState::Down;
    }
  }
}

uint32_t InputPlayer::combination() {
  uint32_t mods = 0;
  for (const Modifier& m : modifiers_) mods |= modifier_of(m.vk);
  if (desktop_.key_held(kShift)) mods |= kModShift;
  if (desktop_.key_held(kControl)) mods |= kModControl;
  if (desktop_.key_held(kAlt)) mods |= kModAlt;
  if (desktop_.key_held(kLeftWin) || desktop_.key_held(kRightWin)) mods |= kModWin;
  return mods;
}

void InputPlayer::key_down(std::vector<InputEvent>& out, const ScriptEvent& e) {
  if (modifier_of(e.vk) != 0) {
    // A repeat of a modifier the script holds adds nothing: it goes down again with every event.
    const bool held = std::any_of(modifiers_.begin(), modifiers_.end(), [&](const Modifier& m) { return m.vk == e.vk; });
    if (!held) modifiers_.push_back({e.vk, e.scan, e.extended, ModifierState::HeldBack});
    return;
  }
  // A repeat of a key the playback pressed may still make a hotkey with a modifier that came
  // since; left out, it stays down until its up.
  const bool down = std::any_of(keys_down_.begin(), keys_down_.end(), [&](const Key& k) { return k.vk == e.vk; });
  if (!down && left_out_.contains(e.vk)) return;  // a repeat of a left-out key
  if (desktop_.holds_hotkey(combination(), e.vk)) {
    if (!down) left_out_.insert(e.vk);
    for (Modifier& m : modifiers_)
      if (m.state == ModifierState::HeldBack) m.state = ModifierState::Withheld;
    return;
  }
  press_modifiers(out, true);
  out.push_back(key_event(e.vk, e.scan, e.extended, false));
  if (!down) keys_down_.push_back({e.vk, e.scan, e.extended});
}

void InputPlayer::key_up(std::vector<InputEvent>& out, const ScriptEvent& e) {
  if (modifier_of(e.vk) != 0) {
    const auto it = std::find_if(modifiers_.begin(), modifiers_.end(), [&](const Modifier& m) { return m.vk == e.vk; });
    if (it == modifiers_.end()) return;  // not the playback's
    const Modifier m = *it;
    modifiers_.erase(it);
    // The other modifiers held back stay so: only a key down or a button shows what they go with.
    switch (m.state) {
      case ModifierState::Down:
        press_modifiers(out, false);
        out.push_back(key_event(e.vk, e.scan, e.extended, true));
        break;
      case ModifierState::HeldBack:
        if (modifier_of(e.vk) == kModAlt) break;
        press_modifiers(out, false);
        out.push_back(key_event(m.vk, m.scan, m.extended, false));
        out.push_back(key_event(e.vk, e.scan, e.extended, true));
        break;
      case ModifierState::Withheld:
        break;
    }
    return;
  }
  if (left_out_.erase(e.vk) != 0) return;
  const auto it = std::find_if(keys_down_.begin(), keys_down_.end(), [&](const Key& k) { return k.vk == e.vk; });
  if (it == keys_down_.end()) return;  // not the playback's
  keys_down_.erase(it);
  press_modifiers(out, false);
  out.push_back(key_event(e.vk, e.scan, e.extended, true));
}

void InputPlayer::lift_modifiers() {
  std::vector<InputEvent> out;
  for (Modifier& m : modifiers_) {
    if (m.state != ModifierState::Down) continue;
    out.push_back(key_event(m.vk, m.scan, m.extended, true));
    m.state = ModifierState::Withheld;
  }
  if (!out.empty()) desktop_.send_events(out);
}

void InputPlayer::release() {
  std::vector<InputEvent> out;
  // Where the pointer is: after the last frame it may have been moved by the user.
  for (int b = 0; b < static_cast<int>(std::size(kButtonFlags)); ++b)
    if (buttons_down_ & (1u << b)) out.push_back(InputEvent::mouse(kButtonFlags[b].up, std::nullopt, kButtonFlags[b].data));
  for (const Key& k : keys_down_) out.push_back(key_event(k.vk, k.scan, k.extended, true));
  for (const Modifier& m : modifiers_)
    if (m.state == ModifierState::Down) out.push_back(key_event(m.vk, m.scan, m.extended, true));
  buttons_down_ = 0;
  keys_down_.clear();
  modifiers_.clear();
  left_out_.clear();
  if (!out.empty()) desktop_.send_events(out);
}

}  // namespace qzr
