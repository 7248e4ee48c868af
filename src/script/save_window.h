#pragma once
// TForm_addjb: saves the scratch recording under a name in jb_rec.
#include <memory>

#include "platform/ui.h"

namespace qzr {

class Platform;
struct ProgramState;

class TForm_addjb {
 public:
  TForm_addjb(Platform& platform, const ProgramState& state, Form& owner);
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

  Platform& platform_;
  const ProgramState& state_;
  std::unique_ptr<Form> form_;
};

}  // namespace qzr
