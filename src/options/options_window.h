#pragma once
// TForm_xxset: start at log-on, and start the task watcher with the program.
#include <memory>

#include "platform/ui.h"

namespace qzr {

class Platform;
struct ProgramState;

class TForm_xxset {
 public:
  TForm_xxset(Platform& platform, ProgramState& state, Form& owner);
  ~TForm_xxset();
  void show_modal();

  Form& form() { return *form_; }
  Control* CheckBox_Autorun = nullptr;
  Control* CheckBox1 = nullptr;

 private:
  void FormShow();
  void CheckBox_AutorunClick();
  void CheckBox1Click();

  Platform& platform_;
  ProgramState& state_;
  std::unique_ptr<Form> form_;
};

}  // namespace qzr
