#pragma once
// TForm_xxset: start at log-on, and start the task watcher with the program.
#include <memory>

#include "platform/ui.h"

namespace qzr {

class TForm_mainb;

class TForm_xxset {
 public:
  explicit TForm_xxset(TForm_mainb& main);
  ~TForm_xxset();
  void show_modal();

  Form& form() { return *form_; }
  Control* CheckBox_Autorun = nullptr;
  Control* CheckBox1 = nullptr;

 private:
  void FormShow();
  void CheckBox_AutorunClick();
  void CheckBox1Click();

  TForm_mainb& main_;
  std::unique_ptr<Form> form_;
};

}  // namespace qzr
