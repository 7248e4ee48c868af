#pragma once
// The events of a recording's ev: every button, wheel and key event of a frame in the order it
// arrived, without the program's own hotkeys. Shift, Ctrl and Alt going down are held back
// until the next key down shows whether they belong to a hotkey the program holds; a button or
// a wheel writes them before itself. What is held back goes into the frame in hand when it is
// written, never into a frame already written.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "script/script_events.h"

namespace qzr {

class RecordedEvents {
 public:
  // holds_hotkey: whether a hotkey of the program holds the combination now (RegisterHotKey's
  // modifiers, kModWin included, and the virtual-key code).
  explicit RecordedEvents(std::function<bool(uint32_t modifiers, int32_t vk)> holds_hotkey)
      : holds_hotkey_(std::move(holds_hotkey)) {}

  // A new recording. held: the modifiers (HotkeyModifier) down as it starts, which belong to
  // the hotkey that started it: they count for the hotkeys, and their ups are left out.
  void start(uint32_t held);
  // A button or a wheel.
  void mouse(const ScriptEvent& event);
  // A key event as the keyboard hook reports it.
  void key(int32_t vk, int32_t scan, bool extended, bool up);
  // The frame's ev text ("" for none), emptied for the next frame. last: the recording ends
  // with this frame, so the keys it pressed and did not release go up at its end, and the
  // modifiers still held back are left out.
  std::string take_frame(bool last);

 private:
  enum class Key : uint8_t {
    Up,        // nothing of it in ev
    Written,   // its down is in ev, its up not yet
    HeldBack,  // a modifier's down waits for the next key
    LeftOut,   // its down belongs to a hotkey: its repeats and its up are left out too
  };
  uint32_t held_modifiers() const;
  void write_held_back();

  std::function<bool(uint32_t, int32_t)> holds_hotkey_;
  std::array<Key, 256> keys_{};
  std::array<ScriptEvent, 256> downs_{};  // each key's last down, for its up and its release
  std::vector<int32_t> held_back_;        // the modifiers held back, in the order they went down
  uint32_t held_at_start_ = 0;
  std::vector<ScriptEvent> frame_;
};

}  // namespace qzr
