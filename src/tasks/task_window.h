#pragma once
// TForm_task: captures a point and its colour, or with "按图像" a patch of the screen, with
// Ctrl+5, adds and deletes tasks, and starts or stops the watcher.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/ui.h"
#include "tasks/bmp_image.h"

namespace qzr {

class Platform;
struct ProgramState;

class TaskList;
struct TaskEntry;
class TaskWatcher;

class TForm_task {
 public:
  // owner: the main window, which holds the capture hotkey and steps aside for a capture. The
  // window refreshes the task list after each change to btask.ini.
  TForm_task(Platform& platform, ProgramState& state, Form& owner, TaskWatcher& watcher, TaskList& tasks);
  ~TForm_task();
  void show_modal();
  // Ctrl+5: the pointer's position and the colour under it, or the patch of the screen centred on
  // it.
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
  // An image task: the patch's size, the share, "play where found", the search area, the patch.
  Control* CheckBox_image = nullptr;
  Control* Edit_iw = nullptr;
  Control* Edit_ih = nullptr;
  Control* Edit_p = nullptr;
  Control* CheckBox_o = nullptr;
  Control* Edit_al = nullptr;
  Control* Edit_at = nullptr;
  Control* Edit_aw = nullptr;
  Control* Edit_ah = nullptr;
  Control* Panel_image = nullptr;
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
  // The image task's side (task_window_image.cpp).
  void add_image_controls();
  void CheckBox_imageClick();
  void capture_image();
  void add_image_task(const std::string& name);
  void show_image_task(const TaskEntry& task);
  // The number in the field within [low, high], or nothing.
  static std::optional<int> field(Control& edit, int64_t low, int64_t high);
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
  // The patch Ctrl+5 took last with "按图像": its top-left corner and its monitor's DPI.
  struct ImageCapture {
    Image image;
    Point corner;
    int dpi;
  };
  std::optional<ImageCapture> captured_image_;
  bool capturing_ = false;
};

}  // namespace qzr
