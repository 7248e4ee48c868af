#pragma once
// TForm_readjb: chooses a saved script as the current one.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui.h"
#include "script/script_status.h"

namespace qzr {

class CurrentScript;
class Platform;
struct ProgramState;

class TForm_readjb {
 public:
  // The chosen script becomes the current one and is shown in status.
  TForm_readjb(Platform& platform, ProgramState& state, Form& owner, CurrentScript& current, ScriptStatusView& status);
  ~TForm_readjb();
  void show_modal();

  Form& form() { return *form_; }
  Control* listview_homa = nullptr;

 private:
  void FormShow();
  void sb_saveClick();

  Platform& platform_;
  ProgramState& state_;
  Form& owner_;
  CurrentScript& current_;
  ScriptStatusView& view_;
  std::unique_ptr<Form> form_;
};

// Replaces the list view's rows with the saved scripts: ordinal from 1, script name.
void list_jb(Platform& platform, const std::string& app_path, Control& list_view);

}  // namespace qzr
