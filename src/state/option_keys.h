#pragma once
// option.ini, the settings beside the program: which section and key hold each setting. The
// main window, the hotkeys and the options window read and write them through these names. A
// reader ignores keys it does not know. The format is described in docs/formats/option.md.

#include <string_view>

namespace qzr::option_keys {

inline constexpr const char* kFileName = "option.ini";

struct OptionKey {
  const char* section;
  const char* key;
};

// A playback hotkey: the modifier's text ("无", "CTRL", "SHIFT", "ALT") and the key's name.
struct PlaybackHotkeyKeys {
  OptionKey modifier;
  OptionKey key;
};
inline constexpr PlaybackHotkeyKeys kPlayStart{{"start", "Z"}, {"start", "D"}};
inline constexpr PlaybackHotkeyKeys kPlayStop{{"stop", "Z"}, {"stop", "D"}};

// The clicker's start and stop keys: a key name, without modifier.
inline constexpr OptionKey kClickStart{"ma", "a"};
inline constexpr OptionKey kClickStop{"mo", "a"};

// The clicker's number fields beside the interval, each its field's text: the count of cycles,
// the interval's spread (ms), the point's offset (pixels), the hold of a press (ms). In one
// section of their own, written together.
inline constexpr const char* kClickerSection = "clicker";
inline constexpr OptionKey kClickCount{kClickerSection, "count"};
inline constexpr OptionKey kClickSpread{kClickerSection, "spread"};
inline constexpr OptionKey kClickOffset{kClickerSection, "offset"};
inline constexpr OptionKey kClickHold{kClickerSection, "hold"};

// 1: the option is on; anything else: off.
inline constexpr OptionKey kAutorun{"autorun", "x"};
inline constexpr OptionKey kAutotask{"autotask", "x"};

// 1: a playback leaves the keys of a script out (the mouse always plays); anything else: the
// keys play.
inline constexpr OptionKey kPlayNoKeys{"play", "nokeys"};
// 1: a playback plays every point as recorded (跟随窗口 unticked); anything else: a frame's
// window maps its points onto that window where it is now.
inline constexpr OptionKey kPlayNoFollow{"play", "nofollow"};
// 等待窗口: the seconds a frame waits for a window that is not open (wait_seconds_of).
inline constexpr OptionKey kPlayWait{"play", "wait"};
inline constexpr int kPlayWaitDefault = 10;
inline constexpr int kPlayWaitLongest = 3600;
// 1: points on the recorded primary monitor scale onto the current one (按屏幕比例缩放);
// anything else: they play as recorded.
inline constexpr OptionKey kPlayScale{"play", "scale"};

// The wait's text as seconds: not a whole number reads as the default, a negative one as 0, one
// above the longest as the longest.
inline int wait_seconds_of(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return kPlayWaitDefault;
  if (negative) return 0;
  long long seconds = 0;
  for (char c : text) {
    seconds = seconds * 10 + (c - '0');
    if (seconds > kPlayWaitLongest) return kPlayWaitLongest;
  }
  return static_cast<int>(seconds);
}

// The address the web panes load their pages from.
inline constexpr OptionKey kWebHost{"web", "host"};

}  // namespace qzr::option_keys
