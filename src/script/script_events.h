#pragma once
// The grammar of ev, a frame's events in the order they arrived (the file's layout, and where ev
// stands in a frame, is script_format.h's): each event is one token, written and read here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop.h"

namespace qzr {

// One event of ev. Its text is one token, the tokens of a frame joined by single spaces:
//   Ld640,400  Lu640,400       a button down or up at its point: L left, R right, M middle,
//                              X the first extra button, Y the second
//   V-120,640,400              the vertical wheel's delta (120 a notch, positive away from the
//   H120,640,400               user) at its point; H the horizontal wheel (positive right)
//   Kd65,30  Ku65,30  Kd39,77e a key down or up: the virtual-key code, the scan code, e for an
//                              extended key
enum class ScriptEventKind : uint8_t { ButtonDown, ButtonUp, Wheel, HorizontalWheel, KeyDown, KeyUp };
enum class ScriptButton : uint8_t { Left, Right, Middle, X1, X2 };
struct ScriptEvent {
  ScriptEventKind kind = ScriptEventKind::ButtonDown;
  ScriptButton button = ScriptButton::Left;  // buttons
  Point at{0, 0};                            // buttons and wheels
  int32_t delta = 0;                         // wheels
  int32_t vk = 0;                            // keys
  int32_t scan = 0;                          // keys
  bool extended = false;                     // keys

  bool operator==(const ScriptEvent&) const = default;
};
inline constexpr int32_t kWheelDeltaLimit = 32767;

// The RegisterHotKey modifier a key of ev is, by its virtual-key code: the generic code of
// Shift, Ctrl and Alt (injected keys) and the left and right ones (a keyboard's), the Windows
// keys; 0 for every other key.
uint32_t modifier_of(int32_t vk);

void append_event_text(std::string& text, const ScriptEvent& event);
std::string events_text(const std::vector<ScriptEvent>& events);
// The events of an ev text. Nothing when the text cannot be read as a whole (the frame then
// plays its kp, as a player that does not know ev would); an event that reads but cannot be
// played (a key code outside 1 to 254, a scan code above 0xFFFF, a wheel delta beyond
// kWheelDeltaLimit, a button letter not above) is left out.
std::optional<std::vector<ScriptEvent>> parse_events(std::string_view text);

}  // namespace qzr
