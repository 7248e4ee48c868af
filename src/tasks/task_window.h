#pragma once
// TForm_task: captures a point and its colour with Ctrl+5, adds and deletes tasks, and starts
// or stops the watcher.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/ui.h"

namespace qzr {

class Platform;
struct ProgramState;

class TaskList;
class TaskWatcher;

class TForm_task {
 public:
  // owner: the main window, which holds the capture hotkey and steps aside for a capture. The
  // window refreshes the task list after each change to btask.ini.
  TForm_task(Platform& platform, ProgramState& state, Form& owner, TaskWatcher& watcher, TaskList& tasks);
  ~TForm_task();
  void show_modal();
  // Ctrl+5: the pointer's position and the colour under it.
  void capture();

  Form& form() { return *form_; }
  Control* Panel_getcolor = nullptr;
  Control* Label_getcolor = nullptr;
  Control* Label_xy = nullptr;
  Control* Edit_rt = nullptr;
  // The tolerance, the area's size and "when the colour goes" of the task to add.
  Control* Edit_v = nullptr;
  Control* Edit_w = nullptr;
  Control* Edit_h = nullptr;
  Control* CheckBox_n = nullptr;
  Control* ComboBox_jbname = nullptr;
  Control* ListBox_task = nullptr;
  // Once the window has closed (or is gone): the capture hotkey has nothing to fill.
  std::function<void()> on_closed;

 private:
  void FormShow();
  void FormClose();
  void fill_jb_names();
  void refill_task_lists();
  void SpeedButton_getcolorClick();
  void sbu_addtaskClick();
  void SpeedButton1Click();
  void ListBox_taskChange();
  // What the area fields hold, or nothing after telling the user what is wrong.
  struct AreaFields {
    int tolerance, width, height;
  };
  std::optional<AreaFields> area_fields();
  // Edit_rt's, shared by the area's fields: digits and backspace only.
  void Edit_rtKeyPress(KeyPressEvent& event);
  void Edit_rtChange();
  void refuse(const std::string& text);

  Platform& platform_;
  ProgramState& state_;
  Form& owner_;
  TaskWatcher& watcher_;
  TaskList& tasks_;
  std::unique_ptr<Form> form_;
  // The point Ctrl+5 took last and the colour it showed; nothing before the first capture.
  struct Capture {
    Point at;
    uint32_t colour;
  };
  std::optional<Capture> captured_;
};

}  // namespace qzr
