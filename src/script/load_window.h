#pragma once
// TForm_readjb: chooses a saved script as the current one.
#include <memory>

#include "platform/ui.h"

namespace qzr {

class TForm_mainb;

class TForm_readjb {
 public:
  explicit TForm_readjb(TForm_mainb& main);
  ~TForm_readjb();
  void show_modal();

  Form& form() { return *form_; }
  Control* listview_homa = nullptr;

 private:
  void FormShow();
  void sb_saveClick();

  TForm_mainb& main_;
  std::unique_ptr<Form> form_;
};

// Replaces the list view's rows with the saved scripts: ordinal from 1, script name.
void list_jb(TForm_mainb& main, Control& list_view);

}  // namespace qzr
