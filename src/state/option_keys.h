#pragma once
// option.ini, the settings beside the program: which section and key hold each setting. The
// main window, the hotkeys and the options window read and write them through these names. A
// reader ignores keys it does not know. The format is described in docs/formats/option.md.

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

// The address the web panes load their pages from.
inline constexpr OptionKey kWebHost{"web", "host"};

}  // namespace qzr::option_keys
