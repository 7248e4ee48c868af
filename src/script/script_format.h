#pragma once
// The script file as the recorder writes it and the player and the library read it: section N
// (decimal, from 0) is frame N with the pointer's x and y and, when something happened during
// the frame, its event kp; section all, key value, counts the frames, and the keys beside it
// name the screen the recording was made on. A reader ignores keys it does not know. The format
// is described in docs/formats/script.md; the grammar of ev, the frame's events, is
// script_events.h's.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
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
// The primary monitor's size as the recording began (width and height are the virtual
// screen's); a script of an older version has none.
inline constexpr const char* kPrimaryWidthKey = "pwidth";
inline constexpr const char* kPrimaryHeightKey = "pheight";
inline constexpr const char* kFrameXKey = "x";
inline constexpr const char* kFrameYKey = "y";
inline constexpr const char* kFrameEventKey = "kp";
// Every event of the frame in the order it arrived; a frame with it plays it and not kp.
inline constexpr const char* kFrameEventsKey = "ev";
// The window of the frame's points, written when it differs from the last one written
// (script/window_name.h); it covers the frames after it until the next.
inline constexpr const char* kFrameWindowKey = "wn";

inline std::string frame_section(int32_t frame) { return std::to_string(frame); }

struct ScriptFrame {
  Point at;
  std::string event;  // "0" when the frame has none
  std::optional<std::string> events;  // ev, when the frame has it
  std::optional<std::string> window;  // wn, when the frame has it
};
// One look at the file for the whole frame, ev and wn included; a missing coordinate is 0.
ScriptFrame read_frame(IniFile& script, int32_t frame);
// The pointer's position, in one write.
void write_frame_point(IniFile& script, int32_t frame, Point at);
// The frame's event; a later one in the same frame replaces it.
void write_frame_event(IniFile& script, int32_t frame, const std::string& text);
// The frame as it is sampled, in one write: its events (ev, none when empty), its window (wn,
// when it changed), then the pointer's position.
void write_frame_sample(IniFile& script, int32_t frame, Point at, const std::string& events,
                        const std::optional<std::string>& window = std::nullopt);

// The frame count value of all holds, read as an integer of the INI engine; nothing when it is
// missing or not a number (the player and the status line take that as 0 frames).
std::optional<int32_t> read_frame_count(IniFile& script);

// The screen of a recording: the virtual screen (every monitor; its corner is negative where a
// monitor lies left of or above the primary one), the primary monitor's DPI and its size (0 x 0
// where a script does not say).
struct ScriptScreen {
  ScreenRect area;
  int32_t dpi = 96;
  int32_t primary_width = 0;
  int32_t primary_height = 0;
  bool operator==(const ScriptScreen&) const = default;
};
// The end of a recording: the frame count and the screen, in one write.
void write_script_end(IniFile& script, int32_t frames, const ScriptScreen& screen);
// Closes a scratch script whose write failed after its first `frames` frames were written
// whole: back to whole frames, as many as the disk has room for with the frame count after
// them and the screen, as write_script_end writes them. The frames it then holds, or nothing
// when it could not be closed.
std::optional<int32_t> close_after_failure(IniFile& script, int32_t frames, const ScriptScreen& screen);
// The screen a script was recorded on; nothing unless the five keys of the virtual screen and
// the DPI read as numbers (a script of an older version has none of them). The primary
// monitor's size is 0 x 0 unless both its keys read as numbers above 0.
std::optional<ScriptScreen> read_script_screen(IniFile& script);

// Button flags an event text stands for, in order.
struct ButtonSequence {
  uint32_t buttons[4] = {};
  int count = 0;
};
// The buttons of a mouse event's text (kMouseEvents, the recorder's kp for the mouse library's
// messages), compared exactly; none for every other text (the key events included: they are
// recorded, not played).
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

// The INI engine reads a value back whole up to 2047 bytes and cuts a longer one there, maybe
// inside a token that still reads ("Ld640,4"). So a frame's ev is written up to one byte less
// (the events beyond it go into the next frame), and one that reads back at 2047 bytes or more
// was cut: its last token is left out.
inline constexpr size_t kEventsTextLimit = 2046;

}  // namespace qzr
