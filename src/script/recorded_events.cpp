#include "script/recorded_events.h"

#include <algorithm>

#include "platform/desktop.h"
#include "script/script_format.h"

namespace qzr {

namespace {

// The program's hotkeys use only these; a Windows key goes into ev at once.
constexpr uint32_t kHeldBack = kModShift | kModControl | kModAlt;

ScriptEvent key_event(int32_t vk, int32_t scan, bool extended, bool up) {
  ScriptEvent e;
  e.kind = up ? ScriptEventKind::KeyUp : ScriptEventKind::KeyDown;
  e.vk = vk;
  e.scan = scan;
  e.extended = extended;
  return e;
}

}  // namespace

void RecordedEvents::start(uint32_t held) {
  keys_.fill(Key::Up);
  held_back_.clear();
  held_at_start_ = held;
  frame_.clear();
}

uint32_t RecordedEvents::held_modifiers() const {
  uint32_t held = held_at_start_;
  for (int32_t vk = 0; vk < static_cast<int32_t>(keys_.size()); ++vk)
    if (keys_[vk] != Key::Up) held |= modifier_of(vk);
  return held;
}

void RecordedEvents::write_held_back() {
  for (int32_t vk : held_back_) {
    frame_.push_back(downs_[vk]);
    keys_[vk] = Key::Written;
  }
  held_back_.clear();
}

void RecordedEvents::mouse(const ScriptEvent& event) {
  write_held_back();
  frame_.push_back(event);
}

void RecordedEvents::key(int32_t vk, int32_t scan, bool extended, bool up) {
  // Codes ev cannot play stay out, so that no down is written whose up could not be.
  if (vk < 1 || vk > 254) return;
  const ScriptEvent event = key_event(vk, scan, extended, up);
  const uint32_t modifier = modifier_of(vk);
  Key& state = keys_[vk];
  if (!up) {
    switch (state) {
      case Key::LeftOut:
      case Key::HeldBack:  // an auto-repeat: the first down decides
        return;
      case Key::Written:
        frame_.push_back(event);
        return;
      case Key::Up:
        break;
    }
    if (modifier & held_at_start_) {
      // The auto-repeat of a modifier held since the start: it stays the start's.
      state = Key::LeftOut;
      return;
    }
    downs_[vk] = event;
    if (modifier & kHeldBack) {
      state = Key::HeldBack;
      held_back_.push_back(vk);
      return;
    }
    if (!modifier && holds_hotkey_(held_modifiers(), vk)) {
      // The hotkey's key and the modifiers that wait with it never reach ev; modifiers
      // written before (for a click, say) keep their place and get their ups.
      state = Key::LeftOut;
      for (int32_t held : held_back_) keys_[held] = Key::LeftOut;
      held_back_.clear();
      return;
    }
    if (!modifier) write_held_back();
    frame_.push_back(event);
    state = Key::Written;
    return;
  }
  switch (state) {
    case Key::Written:
      frame_.push_back(event);
      break;
    case Key::HeldBack:
      // Pressed and released alone. A lone Alt would open the target's menu bar when played.
      held_back_.erase(std::find(held_back_.begin(), held_back_.end(), vk));
      if (modifier != kModAlt) {
        frame_.push_back(downs_[vk]);
        frame_.push_back(event);
      }
      break;
    case Key::Up:  // its down came before the recording: the hotkey that started it, or a key held then
    case Key::LeftOut:
      break;
  }
  held_at_start_ &= ~modifier;
  state = Key::Up;
}

std::string RecordedEvents::take_frame(bool last) {
  if (last) {
    for (int32_t vk : held_back_) keys_[vk] = Key::Up;
    held_back_.clear();
    for (int32_t vk = 0; vk < static_cast<int32_t>(keys_.size()); ++vk) {
      if (keys_[vk] != Key::Written) continue;
      ScriptEvent release = downs_[vk];
      release.kind = ScriptEventKind::KeyUp;
      frame_.push_back(release);
      keys_[vk] = Key::Up;
    }
  }
  // What does not fit goes into the next frame, in its order; the last frame has no next one.
  std::string text;
  size_t taken = 0;
  for (; taken < frame_.size(); ++taken) {
    std::string token;
    append_event_text(token, frame_[taken]);
    if (!last && text.size() + 1 + token.size() > kEventsTextLimit) break;
    append_event_text(text, frame_[taken]);
  }
  frame_.erase(frame_.begin(), frame_.begin() + static_cast<std::ptrdiff_t>(taken));
  return text;
}

}  // namespace qzr
