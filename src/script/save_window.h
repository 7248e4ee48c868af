#pragma once
// TForm_addjb: saves the scratch recording under a name in jb_rec.
#include <memory>

#include "platform/ui.h"

namespace qzr {

class TForm_mainb;

class TForm_addjb {
 public:
  explicit TForm_addjb(TForm_mainb& main);
  ~TForm_addjb();
  // Shows the window modally; returns when it has closed.
  void show_modal();

  Form& form() { return *form_; }
  Control* Edit_save = nullptr;
  Control* sbr_save = nullptr;

 private:
  void FormShow();
  void sb_saveClick();
  void say(const std::string& text) { sbr_save->set_panel_text(0, text); }

  TForm_mainb& main_;
  std::unique_ptr<Form> form_;
};

}  // namespace qzr
