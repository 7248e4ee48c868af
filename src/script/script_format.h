#pragma once
// The script file as the recorder writes it and the player and the library read it: section N
// (decimal, from 0) is frame N with the pointer's x and y and, when something happened during
// the frame, its event kp; section all, key value, counts the frames, and the keys beside it
// name the screen the recording was made on. A reader ignores keys it does not know. The format is described in docs/formats/script.md.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop.h"

namespace qzr {

class IniFile;

inline constexpr const char* kAllSection = "all";
inline constexpr const char* kFrameCountKey = "value";
// The virtual screen's origin and size and the primary monitor's DPI as the recording began.
inline constexpr const char* kScreenLeftKey = "left";
inline constexpr const char* kScreenTopKey = "top";
inline constexpr const char* kScreenWidthKey = "width";
inline constexpr const char* kScreenHeightKey = "height";
inline constexpr const char* kScreenDpiKey = "dpi";
inline constexpr const char* kFrameXKey = "x";
inline constexpr const char* kFrameYKey = "y";
inline constexpr const char* kFrameEventKey = "kp";
// Every event of the frame in the order it arrived; a frame with it plays it and not kp.
inline constexpr const char* kFrameEventsKey = "ev";

inline std::string frame_section(int32_t frame) { return std::to_string(frame); }

struct ScriptFrame {
  Point at;
  std::string event;  // "0" when the frame has none
  std::optional<std::string> events;  // ev, when the frame has it
};
// One look at the file for the whole frame, ev included; a missing coordinate is 0.
ScriptFrame read_frame(IniFile& script, int32_t frame);
// The pointer's position, in one write.
void write_frame_point(IniFile& script, int32_t frame, Point at);
// The frame's event; a later one in the same frame replaces it.
void write_frame_event(IniFile& script, int32_t frame, const std::string& text);
// The frame as it is sampled, in one write: its events (ev, none when empty), then the
// pointer's position.
void write_frame_sample(IniFile& script, int32_t frame, Point at, const std::string& events);

// The frame count value of all holds, read as an integer of the INI engine; nothing when it is
// missing or not a number (the player and the status line take that as 0 frames).
std::optional<int32_t> read_frame_count(IniFile& script);

// The screen of a recording: the virtual screen (every monitor; its corner is negative where a
// monitor lies left of or above the primary one) and the primary monitor's DPI.
struct ScriptScreen {
  ScreenRect area;
  int32_t dpi = 96;
  bool operator==(const ScriptScreen&) const = default;
};
// The end of a recording: the frame count and the screen, in one write.
void write_script_end(IniFile& script, int32_t frames, const ScriptScreen& screen);
// Closes a scratch script whose write failed after its first `frames` frames were written
// whole: back to whole frames, as many as the disk has room for with the frame count after
// them and the screen, as write_script_end writes them. The frames it then holds, or nothing
// when it could not be closed.
std::optional<int32_t> close_after_failure(IniFile& script, int32_t frames, const ScriptScreen& screen);
// The screen a script was recorded on; nothing unless all five keys read as numbers (a script
// of an older version has none of them).
std::optional<ScriptScreen> read_script_screen(IniFile& script);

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
// The INI engine reads a value back whole up to 2047 bytes and cuts a longer one there, maybe
// inside a token that still reads ("Ld640,4"). So a frame's ev is written up to one byte less
// (the events beyond it go into the next frame), and one that reads back at 2047 bytes or more
// was cut: its last token is left out.
inline constexpr size_t kEventsTextLimit = 2046;

void append_event_text(std::string& text, const ScriptEvent& event);
std::string events_text(const std::vector<ScriptEvent>& events);
// The events of an ev text. Nothing when the text cannot be read as a whole (the frame then
// plays its kp, as a player that does not know ev would); an event that reads but cannot be
// played (a key code outside 1 to 254, a scan code above 0xFFFF, a wheel delta beyond
// kWheelDeltaLimit, a button letter not above) is left out.
std::optional<std::vector<ScriptEvent>> parse_events(std::string_view text);

}  // namespace qzr
