#pragma once
// Registration of the program's global hotkeys on the main window, from option.ini.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qzr {

class Control;
class Desktop;
class Form;
class IniFile;

// "无", "CTRL", "SHIFT", "ALT" and their RegisterHotKey modifier values; others: nothing.
std::optional<uint32_t> modifier_from_text(const std::string& text);

// The keys that could not be registered, as the user reads them ("F9", "CTRL+Q"), in the order
// of registration: held by another program, or by another setting of this program.
struct HotkeyProblems {
  std::vector<std::string> held_elsewhere;
  std::vector<std::string> set_twice;
  bool empty() const { return held_elsewhere.empty() && set_twice.empty(); }
};
// For the message line: "F9、F10 已被其他程序占用；CTRL+Q 设置了两次".
std::string hotkey_problems_text(const HotkeyProblems& problems);

// Registers every hotkey but the colour-capture key, in the fixed order, and writes the two
// playback labels; unknown key names register nothing. The system says only that a key is
// taken; this program's own list of its hotkeys tells whether by another program or by itself.
// A fixed key that this program holds already from an earlier call is no problem.
HotkeyProblems reg_hotkeys(IniFile& option_ini, Desktop& desktop, Form& main_window, Control& label_hot1,
                           Control& label_hot2);

// Releases the four configurable hotkeys before they are registered anew.
void release_configurable_hotkeys(Desktop& desktop, Form& main_window);

}  // namespace qzr
