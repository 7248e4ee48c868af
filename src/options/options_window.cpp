/*
 * Shows a small modal window with two check boxes that mirror two numbers in the option ini.
 * Showing the form reads the numbers and ticks the boxes; a click writes its box's state back at
 * once, so closing the window has nothing left to save. The autorun box also sets the Run value
 * through the shell.
 */
#include "options/options_window.h"

#include "ini/ini_file.h"
#include "options/options_texts.h"
#include "platform/platform.h"
#include "state/option_keys.h"
#include "state/program_state.h"

namespace qzr {

namespace t = options_texts;
namespace o = option_keys;

TForm_xxset::TForm_xxset(Platform& platform, ProgramState& state, Form& owner)
    : platform_(platform), state_(state) {
  FormSpec spec;
  spec.window_class = "TForm_xxset";
  spec.caption = t::kCaption;
  spec.client_w = 250;
  spec.client_h = 104;
  spec.minimize_box = false;
  form_ = platform_.ui().create_form(spec, &owner);
  using K = ControlKind;
  CheckBox_Autorun = &form_->add(
      {.kind = K::CheckBox, .name = "CheckBox_Autorun", .text = t::kAutorun, .bounds = {16, 14, 220, 18}});
  CheckBox1 =
      &form_->add({.kind = K::CheckBox, .name = "CheckBox1", .text = t::kAutotask, .bounds = {16, 40, 220, 18}});
  form_->add({.kind = K::Button, .name = "sb_exit", .text = t::kExit, .bounds = {85, 70, 80, 26}})
      .events.on_click = [this] { form_->close(); };
  // The handlers capture this, so the object must stay where it is while the form can raise
  // events.
  CheckBox_Autorun->events.on_click = [this] { CheckBox_AutorunClick(); };
  CheckBox1->events.on_click = [this] { CheckBox1Click(); };
  form_->events.on_show = [this] { FormShow(); };
}

TForm_xxset::~TForm_xxset() = default;

void TForm_xxset::show_modal() { form_->show_modal(); }

void TForm_xxset::FormShow() {
  // A stored 1 ticks the box as a click would, so the Run value follows the program's folder.
  IniFile& ini = *state_.option_ini;
  // Just the number 1 ticks the box; a missing key reads as 0, and any other number leaves the box
  // as it was.
  if (ini.read_integer(o::kAutorun.section, o::kAutorun.key, 0) == 1) {
    CheckBox_Autorun->set_checked(true);
    CheckBox_AutorunClick();
  }
  // Calling the handler here only writes the same 1 back.
  if (ini.read_integer(o::kAutotask.section, o::kAutotask.key, 0) == 1) {
    CheckBox1->set_checked(true);
    CheckBox1Click();
  }
}

void TForm_xxset::CheckBox_AutorunClick() {
  const bool on = CheckBox_Autorun->checked();
  // Quoted, so that a folder with blanks cannot make Windows start another program instead.
  const std::string command = on ? "\"" + state_.app_path + t::kProgramFile + "\"" : std::string();
  platform_.shell().set_run_value(t::kRunValueName, command);
  state_.option_ini->write_integer(o::kAutorun.section, o::kAutorun.key, on ? 1 : 0);
}

void TForm_xxset::CheckBox1Click() {
  state_.option_ini->write_integer(o::kAutotask.section, o::kAutotask.key, CheckBox1->checked() ? 1 : 0);
}

}  // namespace qzr
