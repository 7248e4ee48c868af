#include "hotkeys/registration.h"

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

std::string label_prefix(const std::string& modifier_text, const char* verb) {
  if (modifier_text == "无") return verb;
  return std::string(verb) + modifier_text + "+";
}

// A one-character key text is its own character code (the settings offer "0"-"9" and "A"-"Z",
// whose codes are their virtual-key codes); longer names go through the name table.
int32_t playback_key_code(const std::string& key) {
  if (key.size() == 1 && static_cast<unsigned char>(key[0]) < 0x80) return key[0];
  return key_to_vk(key);
}

void register_playback(IniFile& ini, Desktop& desktop, Form& form, const o::PlaybackHotkeyKeys& keys,
                       int32_t id, Control& label, const char* verb) {
  std::string modifier_text = ini.read_string(keys.modifier.section, keys.modifier.key, "");
  std::optional<uint32_t> modifier = modifier_from_text(modifier_text);
  if (!modifier) return;
  std::string key = ini.read_string(keys.key.section, keys.key.key, "");
  int32_t vk = key.empty() ? kNoKey : playback_key_code(key);
  if (vk != kNoKey) desktop.register_hotkey(form, id, *modifier, vk);
  label.set_text(label_prefix(modifier_text, verb) + key);
}

void register_clicker(IniFile& ini, Desktop& desktop, Form& form, const o::OptionKey& key, int32_t id) {
  int32_t vk = key_to_vk(ini.read_string(key.section, key.key, ""));
  if (vk != kNoKey) desktop.register_hotkey(form, id, 0, vk);
}

}  // namespace

std::optional<uint32_t> modifier_from_text(const std::string& text) {
  for (const ModifierText& m : kModifiers)
    if (text == m.text) return m.value;
  return std::nullopt;
}

void reg_hotkeys(IniFile& option_ini, Desktop& desktop, Form& main_window, Control& label_hot1,
                 Control& label_hot2) {
  register_playback(option_ini, desktop, main_window, o::kPlayStart, kHotkeyPlayStart, label_hot1, "开始播放");
  register_playback(option_ini, desktop, main_window, o::kPlayStop, kHotkeyPlayStop, label_hot2, "结束播放");
  desktop.register_hotkey(main_window, kHotkeyRecordStart, kModControl, 'Q');
  desktop.register_hotkey(main_window, kHotkeyRecordStop, kModControl, 'W');
  desktop.register_hotkey(main_window, kHotkeyPause, kModAlt, 'T');
  desktop.register_hotkey(main_window, kHotkeyTaskStop, kModAlt, 'F');
  register_clicker(option_ini, desktop, main_window, o::kClickStart, kHotkeyClickStart);
  register_clicker(option_ini, desktop, main_window, o::kClickStop, kHotkeyClickStop);
}

void release_configurable_hotkeys(Desktop& desktop, Form& main_window) {
  for (int32_t id : {kHotkeyPlayStart, kHotkeyPlayStop, kHotkeyClickStart, kHotkeyClickStop})
    desktop.unregister_hotkey(main_window, id);
}

}  // namespace qzr
