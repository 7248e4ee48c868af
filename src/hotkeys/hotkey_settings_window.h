#pragma once
// TForm_hkset: the user chooses the playback and clicker hotkeys; a save stores them in
// option.ini and registers them anew.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace qzr {

class Platform;
struct ProgramState;

// What the hotkey settings ask of the main window.
class HotkeySettingsView {
 public:
  // The clicker's start and stop keys on the first tab.
  virtual void show_click_keys(const std::string& start, const std::string& stop) = 0;
  // Registers the hotkeys from option.ini and shows the playback ones.
  virtual void reg_hotkeys() = 0;

 protected:
  ~HotkeySettingsView() = default;
};

// The 48 key texts the lists offer: "1" .. "9", "0", "A" .. "Z", "F1" .. "F12".
const std::vector<std::string>& hotkey_key_texts();
// Ctrl+Q, Ctrl+W, Ctrl+2, Alt+T and Alt+F belong to the program.
bool reserved_combination(const std::string& modifier, const std::string& key);

class TForm_hkset {
 public:
  // owner: the main window, which holds the hotkeys.
  TForm_hkset(Platform& platform, ProgramState& state, Form& owner, HotkeySettingsView& view);
  ~TForm_hkset();
  void show_modal();

  Form& form() { return *form_; }
  Control* cb_ma = nullptr;
  Control* cb_mo = nullptr;
  Control* ComboBox_sta = nullptr;
  Control* ComboBox_a = nullptr;
  Control* ComboBox_sto = nullptr;
  Control* ComboBox_o = nullptr;

 private:
  void FormShow();
  void SpeedButton_openClick();

  Platform& platform_;
  ProgramState& state_;
  Form& owner_;
  HotkeySettingsView& view_;
  std::unique_ptr<Form> form_;
};

}  // namespace qzr
