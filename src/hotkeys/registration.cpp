/*
 * Reads the playback and clicker hotkeys from option.ini, registers them on the main window
 * together with four fixed ones, and collects the failures for a message line. One Round object
 * lives for a single reg_hotkeys call and remembers which combinations succeeded in it, which is
 * how a clash between two settings is told from a fixed key still held from an earlier call.
 * Before a repeated call, release_configurable_hotkeys has to free the four configurable ids; the
 * fixed ones stay registered.
 */
#include "hotkeys/registration.h"

#include <algorithm>
#include <utility>

#include "hotkeys/hkset_texts.h"
#include "hotkeys/hotkey_ids.h"
#include "hotkeys/key_names.h"
#include "ini/ini_file.h"
#include "platform/desktop.h"
#include "platform/ui.h"
#include "state/option_keys.h"

namespace qzr {

namespace o = option_keys;

namespace {

struct ModifierText {
  const char* text;
  uint32_t value;
};

constexpr ModifierText kModifiers[] = {
    {"无", 0}, {"CTRL", kModControl}, {"SHIFT", kModShift}, {"ALT", kModAlt}};

// With "CTRL" and an empty verb this gives "CTRL+", so the caller's key makes "CTRL+F9"; with "无"
// the key stands alone as "F9".
std::string label_prefix(const std::string& modifier_text, const char* verb) {
  if (modifier_text == "无") return verb;
  return std::string(verb) + modifier_text + "+";
}

// A one-character key text is its own character code (the settings offer "0"-"9" and "A"-"Z",
// whose codes are their virtual-key codes); longer names go through the name table.
int32_t playback_key_code(const std::string& key) {
  // The cast matters where char is signed: a byte from 0x80 up would be negative there and pass
  // the test.
  if (key.size() == 1 && static_cast<unsigned char>(key[0]) < 0x80) return key[0];
  return key_to_vk(key);
}

// One call of reg_hotkeys: what it registered and what it could not.
class Round {
 public:
  Round(Desktop& desktop, Form& form) : desktop_(desktop), form_(form) {}

  // name: the key as the user reads it ("F9", "CTRL+Q"). fixed: one of the program's own keys,
  // which stays registered across calls.
  void reg(int32_t id, uint32_t modifiers, int32_t vk, const std::string& name, bool fixed = false) {
    const std::pair<uint32_t, int32_t> combination{modifiers, vk};
    if (desktop_.register_hotkey(form_, id, modifiers, vk)) {
      registered_.push_back(combination);
      return;
    }
    // The system says only that the combination is taken; whether by us, our own list tells.
    if (!desktop_.holds_hotkey(modifiers, vk)) {
      add(problems_.held_elsewhere, name);
      return;
    }
    const bool taken_this_round =
        std::find(registered_.begin(), registered_.end(), combination) != registered_.end();
    if (fixed && !taken_this_round) return;  // still registered from the start
    add(problems_.set_twice, name);
  }

  // Moves the lists out, so it is to be called once, after the last reg.
  HotkeyProblems problems() { return std::move(problems_); }

 private:
  // Keeps a name from being listed twice, as when the same key in three settings fails two times.
  static void add(std::vector<std::string>& names, const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }

  Desktop& desktop_;
  Form& form_;
  std::vector<std::pair<uint32_t, int32_t>> registered_;
  HotkeyProblems problems_;
};

void register_playback(IniFile& ini, Round& round, const o::PlaybackHotkeyKeys& keys, int32_t id,
                       Control& label, const char* verb) {
  std::string modifier_text = ini.read_string(keys.modifier.section, keys.modifier.key, "");
  std::optional<uint32_t> modifier = modifier_from_text(modifier_text);
  // An unknown modifier text ends here, so the label keeps what it showed before. An unknown key,
  // in contrast, is not registered but still appears in the label.
  if (!modifier) return;
  std::string key = ini.read_string(keys.key.section, keys.key.key, "");
  int32_t vk = key.empty() ? kNoKey : playback_key_code(key);
  if (vk != kNoKey) round.reg(id, *modifier, vk, label_prefix(modifier_text, "") + key);
  label.set_text(label_prefix(modifier_text, verb) + key);
}

void register_clicker(IniFile& ini, Round& round, const o::OptionKey& key, int32_t id) {
  const std::string name = ini.read_string(key.section, key.key, "");
  int32_t vk = key_to_vk(name);
  // Clicker keys are registered with no modifier, so F9 here and CTRL+F9 for playback are
  // different combinations.
  if (vk != kNoKey) round.reg(id, 0, vk, name);
}

}  // namespace

// "无" gives a present value of 0, which callers must tell apart from the empty result for an
// unknown text.
std::optional<uint32_t> modifier_from_text(const std::string& text) {
  for (const ModifierText& m : kModifiers)
    if (text == m.text) return m.value;
  return std::nullopt;
}

std::string hotkey_problems_text(const HotkeyProblems& problems) {
  std::string text;
  // Appends one list and its ending, with the separator only if text already holds a group; an
  // empty list adds nothing, so no problems give an empty string.
  auto group = [&text](const std::vector<std::string>& names, const char* what) {
    if (names.empty()) return;
    if (!text.empty()) text += hkset_texts::kProblemJoin;
    for (size_t i = 0; i < names.size(); ++i) text += (i ? hkset_texts::kKeyJoin : "") + names[i];
    text += what;
  };
  group(problems.held_elsewhere, hkset_texts::kTakenElsewhere);
  group(problems.set_twice, hkset_texts::kSetTwice);
  return text;
}

HotkeyProblems reg_hotkeys(IniFile& option_ini, Desktop& desktop, Form& main_window, Control& label_hot1,
                           Control& label_hot2) {
  // The order decides who wins a clash: the earlier registration keeps the combination and the
  // later one is reported.
  Round round(desktop, main_window);
  register_playback(option_ini, round, o::kPlayStart, kHotkeyPlayStart, label_hot1, "开始播放");
  register_playback(option_ini, round, o::kPlayStop, kHotkeyPlayStop, label_hot2, "结束播放");
  round.reg(kHotkeyRecordStart, kModControl, 'Q', "CTRL+Q", true);
  round.reg(kHotkeyRecordStop, kModControl, 'W', "CTRL+W", true);
  round.reg(kHotkeyPause, kModAlt, 'T', "ALT+T", true);
  round.reg(kHotkeyTaskStop, kModAlt, 'F', "ALT+F", true);
  register_clicker(option_ini, round, o::kClickStart, kHotkeyClickStart);
  register_clicker(option_ini, round, o::kClickStop, kHotkeyClickStop);
  return round.problems();
}

void release_configurable_hotkeys(Desktop& desktop, Form& main_window) {
  for (int32_t id : {kHotkeyPlayStart, kHotkeyPlayStop, kHotkeyClickStart, kHotkeyClickStop})
    desktop.unregister_hotkey(main_window, id);
}

}  // namespace qzr
