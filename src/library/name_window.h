#pragma once
// TForm_jbname: asks for a name (a script's new name, a copy's, a new chain's); the caller's
// check decides whether it is taken, and its refusal shows in the window's status bar.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui.h"

namespace qzr {

class Platform;

class TForm_jbname {
 public:
  // check: why the name cannot be taken, or nothing when it has been.
  using Check = std::function<std::optional<std::string>(const std::string& name)>;
  TForm_jbname(Platform& platform, Form& owner, const std::string& caption, const std::string& name, Check check);
  ~TForm_jbname();
  // True when a name was taken.
  bool show_modal();
  Form& form() { return *form_; }

  Control* Edit_name = nullptr;
  Control* sbr_name = nullptr;

 private:
  void sb_okClick();

  Check check_;
  std::unique_ptr<Form> form_;
};

}  // namespace qzr
