#pragma once
// The script file as the recorder writes it and the player and the library read it: section N
// (decimal, from 0) is frame N with the pointer's x and y and, when something happened during
// the frame, its event kp; section all, key value, counts the frames. A reader ignores keys it
// does not know. The format is described in docs/formats/script.md.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "platform/desktop.h"

namespace qzr {

class IniFile;

inline constexpr const char* kAllSection = "all";
inline constexpr const char* kFrameCountKey = "value";
inline constexpr const char* kFrameXKey = "x";
inline constexpr const char* kFrameYKey = "y";
inline constexpr const char* kFrameEventKey = "kp";

inline std::string frame_section(int32_t frame) { return std::to_string(frame); }

struct ScriptFrame {
  Point at;
  std::string event;  // "0" when the frame has none
};
// One look at the file for the whole frame; a missing coordinate is 0.
ScriptFrame read_frame(IniFile& script, int32_t frame);
// The pointer's position, in one write.
void write_frame_point(IniFile& script, int32_t frame, Point at);
// The frame's event; a later one in the same frame replaces it.
void write_frame_event(IniFile& script, int32_t frame, const std::string& text);

// Button flags an event text stands for, in order.
struct ButtonSequence {
  uint32_t buttons[4] = {};
  int count = 0;
};
struct MouseEventFormat {
  const char* text;
  ButtonSequence buttons;
};
// The mouse events, in the order of the mouse hook library's message offsets.
inline constexpr MouseEventFormat kMouseEvents[] = {
    {"WM_LBUTTONDOWN", {{kLeftDown}, 1}},
    {"WM_LBUTTONUP", {{kLeftUp}, 1}},
    {"WM_RBUTTONDOWN", {{kRightDown}, 1}},
    {"WM_RBUTTONUP", {{kRightUp}, 1}},
    // The player makes two whole clicks of it.
    {"WM_LBUTTONDBLCLK", {{kLeftDown, kLeftUp, kLeftDown, kLeftUp}, 4}},
};
inline constexpr size_t kMouseEventCount = std::size(kMouseEvents);
// The buttons of a mouse event's text, compared exactly; none for every other text (the key
// events included: they are recorded, not played).
ButtonSequence buttons_for_event(const std::string& kp);

// The key events: the kind's letter and the virtual-key code ("k65").
enum class KeyEventKind : char {
  Down = 'k',
  Up = 'p',
  SystemDown = 'a',  // a system key: Alt, a key with Alt held, F10
  SystemUp = 's',
  WithWindowsKey = 'w',  // a key pressed while a Windows key is held
};
std::string key_event_text(KeyEventKind kind, int32_t code);
// Ctrl+Space.
inline constexpr const char* kCtrlSpaceEvent = "ppp32";

}  // namespace qzr
