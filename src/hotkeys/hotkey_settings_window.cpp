/*
 * Builds a modal window with six drop-down lists, sets their selection from option.ini when it is
 * shown, and on a save checks, stores and re-registers the chosen hotkeys. Between showing and
 * saving, the lists themselves are the only place the choices are held. A save runs in a fixed
 * order: refuse a bad playback pair, write option.ini, pass the clicker keys to the main window's
 * view, release the old hotkeys, register the new ones, end the window. The steps after the write
 * work from the file, so the write has to come first.
 */
#include "hotkeys/hotkey_settings_window.h"

#include "hotkeys/hkset_texts.h"
#include "hotkeys/registration.h"
#include "ini/ini_file.h"
#include "platform/platform.h"
#include "state/option_keys.h"
#include "state/program_state.h"
#include "state/remind.h"

namespace qzr {

namespace t = hkset_texts;
namespace o = option_keys;

// The lambda runs on the first call only and the vector lives until the program ends, so the
// returned reference stays valid. Registration turns these same texts into key codes, so a text
// added here must also be one it can resolve.
const std::vector<std::string>& hotkey_key_texts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> v;
    for (char c = '1'; c <= '9'; ++c) v.emplace_back(1, c);
    v.emplace_back("0");
    for (char c = 'A'; c <= 'Z'; ++c) v.emplace_back(1, c);
    for (int f = 1; f <= 12; ++f) v.push_back("F" + std::to_string(f));
    return v;
  }();
  return texts;
}

// The comparison is exact and case-sensitive, and no SHIFT combination is reserved: "CTRL" with
// "Q" gives true, "SHIFT" with "Q" false.
bool reserved_combination(const std::string& modifier, const std::string& key) {
  if (modifier == "CTRL") return key == "Q" || key == "W" || key == "2";
  if (modifier == "ALT") return key == "T" || key == "F";
  return false;
}

TForm_hkset::TForm_hkset(Platform& platform, ProgramState& state, Form& owner, HotkeySettingsView& view)
    : platform_(platform), state_(state), owner_(owner), view_(view) {
  FormSpec spec;
  spec.window_class = "TForm_hkset";
  spec.caption = t::kCaption;
  spec.client_w = 233;
  spec.client_h = 282;
  spec.minimize_box = false;
  form_ = platform_.ui().create_form(spec, &owner_);

  // The returned references are kept below as bare pointers, so they must not be used once form_
  // is gone.
  auto add = [this](ControlKind kind, const char* name, const std::string& text, Rect r,
                    std::vector<std::string> items = {}) -> Control& {
    return form_->add({.kind = kind, .name = name, .text = text, .bounds = r, .items = std::move(items)});
  };
  const std::vector<std::string> modifiers(std::begin(t::kModifiers), std::end(t::kModifiers));
  const std::vector<std::string>& keys = hotkey_key_texts();
  add(ControlKind::Label, "Label3", t::kClickStart, {18, 22, 90, 14});
  cb_ma = &add(ControlKind::ComboBox, "cb_ma", "", {112, 18, 100, 22}, keys);
  add(ControlKind::Label, "Label4", t::kClickStop, {18, 56, 90, 14});
  cb_mo = &add(ControlKind::ComboBox, "cb_mo", "", {112, 52, 100, 22}, keys);
  // The group boxes are frames; the lists inside them are the window's own controls.
  add(ControlKind::GroupBox, "GroupBox1", t::kPlayStartGroup, {10, 86, 213, 64});
  ComboBox_sta = &add(ControlKind::ComboBox, "ComboBox_sta", "", {20, 112, 82, 22}, modifiers);
  add(ControlKind::Label, "Label1", t::kPlus, {108, 116, 10, 14});
  ComboBox_a = &add(ControlKind::ComboBox, "ComboBox_a", "", {124, 112, 88, 22}, keys);
  add(ControlKind::GroupBox, "GroupBox2", t::kPlayStopGroup, {10, 160, 213, 64});
  ComboBox_sto = &add(ControlKind::ComboBox, "ComboBox_sto", "", {20, 186, 82, 22}, modifiers);
  add(ControlKind::Label, "Label2", t::kPlus, {108, 190, 10, 14});
  ComboBox_o = &add(ControlKind::ComboBox, "ComboBox_o", "", {124, 186, 88, 22}, keys);
  // The handlers capture this, so the object has to stay at its address for as long as the form
  // can raise events.
  add(ControlKind::Button, "SpeedButton_open", t::kSave, {30, 248, 80, 26}).events.on_click = [this] {
    SpeedButton_openClick();
  };
  add(ControlKind::Button, "SpeedButton1", t::kExit, {124, 248, 80, 26}).events.on_click = [this] {
    form_->close();
  };
  // Selections are set on the show event, not here, so showing the window again reads option.ini
  // anew and drops choices that were not saved.
  form_->events.on_show = [this] { FormShow(); };
}

TForm_hkset::~TForm_hkset() = default;

void TForm_hkset::show_modal() { form_->show_modal(); }

void TForm_hkset::FormShow() {
  IniFile& ini = *state_.option_ini;
  const std::pair<Control*, o::OptionKey> lists[] = {
      {ComboBox_sta, o::kPlayStart.modifier}, {ComboBox_a, o::kPlayStart.key}, {ComboBox_sto, o::kPlayStop.modifier},
      {ComboBox_o, o::kPlayStop.key},         {cb_ma, o::kClickStart},         {cb_mo, o::kClickStop}};
  for (const auto& [list, key] : lists) {
    const std::string stored = ini.read_string(key.section, key.key, "");
    const std::vector<std::string> items = list->items();
    // Stays -1 when no item equals the stored text exactly, for example "f9" against the item
    // "F9".
    int index = -1;
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i] == stored) index = static_cast<int>(i);
    list->set_selected_index(index);
  }
}

void TForm_hkset::SpeedButton_openClick() {
  const std::string start_mod = ComboBox_sta->text(), start_key = ComboBox_a->text();
  const std::string stop_mod = ComboBox_sto->text(), stop_key = ComboBox_o->text();
  // Both checks come before the write, so a refusal leaves option.ini and the registered hotkeys
  // untouched and the window open for another choice.
  if (reserved_combination(start_mod, start_key) || reserved_combination(stop_mod, stop_key)) {
    remind(platform_.ui(), t::kReserved);
    return;
  }
  // Modifier and key must both match to be refused: CTRL+F9 with ALT+F9 passes, CTRL+F9 twice does
  // not.
  if (start_mod == stop_mod && start_key == stop_key) {
    remind(platform_.ui(), t::kSameHotkey);
    return;
  }
  IniFile& ini = *state_.option_ini;
  // One replace of the file: a kill leaves every old key or every new one, a refusal none.
  auto entry = [](const o::OptionKey& key, const std::string& value) -> IniFile::Entry {
    return {key.section, key.key, value};
  };
  // A refused write throws, so nothing below runs: the old hotkeys stay registered and the window
  // is not ended.
  ini.write_entries({entry(o::kClickStart, cb_ma->text()),
                     entry(o::kClickStop, cb_mo->text()),
                     entry(o::kPlayStart.modifier, start_mod),
                     entry(o::kPlayStart.key, start_key),
                     entry(o::kPlayStop.modifier, stop_mod),
                     entry(o::kPlayStop.key, stop_key)});
  view_.show_click_keys(ini.read_string(o::kClickStart.section, o::kClickStart.key, ""),
                        ini.read_string(o::kClickStop.section, o::kClickStop.key, ""));
  // Without this release, a hotkey the user left unchanged would still be held when it is
  // registered again, and would be reported as set twice.
  release_configurable_hotkeys(platform_.desktop(), owner_);
  view_.reg_hotkeys();
  form_->end_modal(1);
}

}  // namespace qzr
