#pragma once
// TForm_readjb: chooses a saved script as the current one.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui.h"

namespace qzr {

class Platform;
struct ProgramState;

// What the load window asks of the main window.
class LoadView {
 public:
  // The window that owns the load window.
  virtual Form& form() = 0;
  // The status line: the current script's name, and its frame count.
  virtual void show_script_name(const std::string& name) = 0;
  virtual void show_frame_count(int32_t frames) = 0;

 protected:
  ~LoadView() = default;
};

class TForm_readjb {
 public:
  TForm_readjb(Platform& platform, ProgramState& state, LoadView& view);
  ~TForm_readjb();
  void show_modal();

  Form& form() { return *form_; }
  Control* listview_homa = nullptr;

 private:
  void FormShow();
  void sb_saveClick();

  Platform& platform_;
  ProgramState& state_;
  LoadView& view_;
  std::unique_ptr<Form> form_;
};

// Replaces the list view's rows with the saved scripts: ordinal from 1, script name.
void list_jb(Platform& platform, const std::string& app_path, Control& list_view);

}  // namespace qzr
