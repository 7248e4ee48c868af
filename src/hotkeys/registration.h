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

// Registers every hotkey but the colour-capture key, in the fixed order, and writes the two
// playback labels; unknown key names register nothing. Returns what could not be registered,
// one text per key: held by another program ("F9 已被其他程序占用"), or by another of this
// program's settings ("F9 设置了两次"). A fixed key that this program holds already from an
// earlier call is no problem.
std::vector<std::string> reg_hotkeys(IniFile& option_ini, Desktop& desktop, Form& main_window,
                                     Control& label_hot1, Control& label_hot2);

// Releases the four configurable hotkeys before they are registered anew.
void release_configurable_hotkeys(Desktop& desktop, Form& main_window);

}  // namespace qzr
