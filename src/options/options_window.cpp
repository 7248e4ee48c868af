#include "options/options_window.h"

#include "app/main_window.h"
#include "ini/ini_file.h"
#include "options/options_texts.h"

namespace qzr {

namespace t = options_texts;

TForm_xxset::TForm_xxset(TForm_mainb& main) : main_(main) {
  FormSpec spec;
  spec.window_class = "TForm_xxset";
  spec.caption = t::kCaption;
  spec.client_w = 250;
  spec.client_h = 104;
  spec.minimize_box = false;
  form_ = main.platform().ui().create_form(spec, &main.form());
  ControlSpec box;
  box.kind = ControlKind::CheckBox;
  box.name = "CheckBox_Autorun";
  box.text = t::kAutorun;
  box.bounds = {16, 14, 220, 18};
  CheckBox_Autorun = &form_->add(box);
  box.name = "CheckBox1";
  box.text = t::kAutotask;
  box.bounds = {16, 40, 220, 18};
  CheckBox1 = &form_->add(box);
  ControlSpec exit;
  exit.kind = ControlKind::Button;
  exit.name = "sb_exit";
  exit.text = t::kExit;
  exit.bounds = {85, 70, 80, 26};
  form_->add(exit).events.on_click = [this] { form_->close(); };
  CheckBox_Autorun->events.on_click = [this] { CheckBox_AutorunClick(); };
  CheckBox1->events.on_click = [this] { CheckBox1Click(); };
  form_->events.on_show = [this] { FormShow(); };
}

TForm_xxset::~TForm_xxset() = default;

void TForm_xxset::show_modal() { form_->show_modal(); }

void TForm_xxset::FormShow() {
  // A stored 1 ticks the box as a click would, so the Run value follows the program's folder.
  IniFile& ini = *main_.state.option_ini;
  if (ini.read_integer("autorun", "x", 0) == 1) {
    CheckBox_Autorun->set_checked(true);
    CheckBox_AutorunClick();
  }
  if (ini.read_integer("autotask", "x", 0) == 1) {
    CheckBox1->set_checked(true);
    CheckBox1Click();
  }
}

void TForm_xxset::CheckBox_AutorunClick() {
  const bool on = CheckBox_Autorun->checked();
  // Quoted, so that a folder with blanks cannot make Windows start another program instead.
  const std::string command = on ? "\"" + main_.state.app_path + t::kProgramFile + "\"" : std::string();
  main_.platform().shell().set_run_value(t::kRunValueName, command);
  main_.state.option_ini->write_integer("autorun", "x", on ? 1 : 0);
}

void TForm_xxset::CheckBox1Click() { main_.state.option_ini->write_integer("autotask", "x", CheckBox1->checked() ? 1 : 0); }

}  // namespace qzr
