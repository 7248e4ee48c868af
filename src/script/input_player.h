#pragma once
// What a playback synthesizes beside the pointer's moves, and what it holds down meanwhile.
//
// A frame's kp plays its buttons one by one, as ever. A frame's ev plays in one input: each
// button and wheel at its point, each key with its codes, and before each of them the
// modifiers the script holds at that moment again (under Wine the X driver releases an injected
// modifier at the next pointer move, so a Ctrl+click or a Shift+drag would otherwise lose it).
//
// A modifier's down is held back until the next key down, button or wheel shows what it goes
// with. A key down that, with the modifiers down at that moment, makes a hotkey the program
// holds now is left out, with the modifiers held back for it and its own up and repeats:
// playing a recording never starts or stops an activity of this program. A modifier pressed
// and released with nothing between plays as it was, but Alt, which would open the menu bar of
// the window under it. An up is sent only for a key the playback pressed: a key the user holds
// stays as it is.
//
// Playback owns one, shared by all its nested playbacks; release() ends what it holds.
#include <cstdint>
#include <set>
#include <vector>

#include "platform/desktop.h"
#include "script/script_events.h"
#include "script/script_format.h"

namespace qzr {

class InputPlayer {
 public:
  explicit InputPlayer(Desktop& desktop) : desktop_(desktop) {}

  // A kp frame's buttons at its point.
  void play_buttons(const ButtonSequence& buttons, Point at);
  // An ev frame's events in their order, in one input; its keys only when keys is set.
  void play_events(const std::vector<ScriptEvent>& events, bool keys);
  // For a pause: the modifiers the script holds go up, so that the user's hotkeys come as
  // pressed; they go down again with the script's next key or button.
  void lift_modifiers();
  // Every button and key the playback pressed and has not released goes up, in one input,
  // and the playback holds nothing any more.
  void release();
  // A button the playback pressed is still down.
  bool holds_buttons() const { return buttons_down_ != 0; }

 private:
  enum class ModifierState : uint8_t {
    HeldBack,  // down in the script, not sent: nothing has come since
    Down,      // sent
    Withheld,  // not down: it went with a left-out key, or up for a pause; its up plays nothing
  };
  struct Modifier {
    int32_t vk;
    int32_t scan;
    bool extended;
    ModifierState state;
  };
  struct Key {
    int32_t vk;
    int32_t scan;
    bool extended;
  };

  void key_down(std::vector<InputEvent>& out, const ScriptEvent& e);
  void key_up(std::vector<InputEvent>& out, const ScriptEvent& e);
  // The modifiers the script holds go down (again) before the next event. With held_back, the
  // ones held back as well: the event shows they are not a hotkey's.
  void press_modifiers(std::vector<InputEvent>& out, bool held_back);
  // RegisterHotKey's modifiers down when the next key arrives: the script's and the user's.
  uint32_t combination();
  void button(ScriptButton button, bool down);

  Desktop& desktop_;
  uint32_t buttons_down_ = 0;  // bit per ScriptButton
  std::vector<Modifier> modifiers_;  // in the order they went down
  std::vector<Key> keys_down_;
  std::set<int32_t> left_out_;  // keys whose down was left out
};

}  // namespace qzr
