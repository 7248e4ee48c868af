#pragma once
// TForm_task: captures a point and its colour with Ctrl+5, adds and deletes tasks, and starts
// or stops the watcher.
#include <memory>

#include "platform/ui.h"

namespace qzr {

class TForm_mainb;

class TForm_task {
 public:
  explicit TForm_task(TForm_mainb& main);
  ~TForm_task();
  void show_modal();
  // Ctrl+5: the pointer's position and the colour under it.
  void capture();

  Form& form() { return *form_; }
  Control* Panel_getcolor = nullptr;
  Control* Label_getcolor = nullptr;
  Control* Label_xy = nullptr;
  Control* Edit_rt = nullptr;
  Control* ComboBox_jbname = nullptr;
  Control* ListBox_task = nullptr;

 private:
  void FormShow();
  void FormClose();
  void fill_jb_names();
  void refill_task_lists();
  void SpeedButton_getcolorClick();
  void sbu_addtaskClick();
  void SpeedButton1Click();
  void Edit_rtKeyPress(KeyPressEvent& event);
  void Edit_rtChange();
  void refuse(const std::string& text);

  TForm_mainb& main_;
  std::unique_ptr<Form> form_;
};

}  // namespace qzr
