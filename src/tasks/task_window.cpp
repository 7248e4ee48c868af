#include "tasks/task_window.h"

#include <algorithm>

#include "core/text.h"
#include "hotkeys/hotkey_ids.h"
#include "ini/ini_file.h"
#include "platform/platform.h"
#include "script/script_library.h"
#include "script/script_paths.h"
#include "state/digit_fields.h"
#include "state/program_state.h"
#include "state/remind.h"
#include "tasks/colour.h"
#include "tasks/task_format.h"
#include "tasks/task_images.h"
#include "tasks/task_list.h"
#include "tasks/task_texts.h"
#include "tasks/task_watcher.h"

namespace qzr {

namespace t = task_texts;

TForm_task::TForm_task(Platform& platform, ProgramState& state, Form& owner, TaskWatcher& watcher,
                       TaskList& tasks)
    : platform_(platform), state_(state), owner_(owner), watcher_(watcher), tasks_(tasks) {
  FormSpec spec;
  spec.window_class = "TForm_task";
  spec.caption = t::kCaption;
  spec.client_w = 330;
  spec.client_h = 432;
  spec.minimize_box = false;
  form_ = platform_.ui().create_form(spec, &owner_);

  auto add = [this](ControlKind kind, const char* name, const std::string& text, Rect r) -> Control& {
    return form_->add({.kind = kind,
                       .name = name,
                       .text = text,
                       .bounds = r,
                       .word_wrap = kind == ControlKind::Label && r.h > 14,
                       .color = kind == ControlKind::Panel ? 0xF0F0F0u : 0u});
  };
  using K = ControlKind;
  add(K::Label, "Label1", t::kCondition, {10, 14, 60, 14});
  Panel_getcolor = &add(K::Panel, "Panel_getcolor", "", {70, 10, 24, 20});
  Label_getcolor = &add(K::Label, "Label_getcolor", "", {100, 14, 64, 14});
  Label_xy = &add(K::Label, "Label_xy", "", {166, 14, 78, 14});
  add(K::Button, "SpeedButton_getcolor", t::kGetColor, {246, 8, 74, 24}).events.on_click = [this] {
    SpeedButton_getcolorClick();
  };
  add(K::Label, "Label2", t::kDelay, {10, 46, 40, 14});
  Edit_rt = &add(K::Edit, "Edit_rt", "1", {52, 42, 56, 21});
  add(K::Label, "Label3", t::kSeconds, {114, 46, 20, 14});
  // The area row: each label right before its edit.
  add(K::Label, "Label_v", t::kTolerance, {10, 78, 30, 14});
  Edit_v = &add(K::Edit, "Edit_v", "0", {42, 74, 44, 21});
  add(K::Label, "Label_w", t::kWidth, {100, 78, 16, 14});
  Edit_w = &add(K::Edit, "Edit_w", "1", {118, 74, 50, 21});
  add(K::Label, "Label_h", t::kHeight, {182, 78, 16, 14});
  Edit_h = &add(K::Edit, "Edit_h", "1", {200, 74, 50, 21});
  CheckBox_n = &add(K::CheckBox, "CheckBox_n", t::kWhenGone, {10, 104, 160, 18});
  add_image_controls();
  add(K::Label, "Label4", t::kChooseScript, {10, 218, 100, 14});
  ComboBox_jbname = &form_->add({.kind = K::ComboBox, .name = "ComboBox_jbname", .bounds = {112, 214, 150, 22}});
  add(K::Label, "Label5", t::kStopHint, {10, 248, 160, 14});
  add(K::Label, "Label6", t::kHelpHint, {10, 268, 310, 28});
  ListBox_task = &form_->add({.kind = K::ListBox, .name = "ListBox_task", .bounds = {10, 300, 180, 122}});
  add(K::Button, "sbu_addtask", t::kAdd, {204, 300, 116, 24}).events.on_click = [this] { sbu_addtaskClick(); };
  add(K::Button, "SpeedButton1", t::kDelete, {204, 325, 116, 24}).events.on_click = [this] { SpeedButton1Click(); };
  add(K::Button, "sbu_statask", t::kStart, {204, 350, 116, 24}).events.on_click = [this] {
    watcher_.start();
  };
  add(K::Button, "sbu_stoptask", t::kStop, {204, 375, 116, 24}).events.on_click = [this] {
    watcher_.stop();
  };
  add(K::Button, "sbu_taskexit", t::kExit, {204, 400, 116, 24}).events.on_click = [this] { form_->close(); };

  for (Control* edit : {Edit_rt, Edit_v, Edit_w, Edit_h, Edit_iw, Edit_ih, Edit_p, Edit_aw, Edit_ah})
    edit->events.on_key_press = [this](KeyPressEvent& e) { Edit_rtKeyPress(e); };
  ListBox_task->events.on_change = [this] { ListBox_taskChange(); };
  Edit_rt->events.on_change = [this] { Edit_rtChange(); };
  form_->events.on_show = [this] { FormShow(); };
  form_->events.on_destroy = [this] { FormClose(); };
}

TForm_task::~TForm_task() {
  // The form goes first, while the members its handlers use still exist. FormClose calls on_closed
  // as well, so the callback must bear being called more than once.
  form_.reset();
  if (on_closed) on_closed();
}

void TForm_task::show_modal() { form_->show_modal(); }

void TForm_task::FormShow() {
  fill_jb_names();
  ListBox_task->set_items(read_task_names(*state_.task_ini));
}

void TForm_task::FormClose() {
  // The hotkey belongs to owner_, not to form_, so closing this window must release it with the
  // same owner and id that registered it.
  platform_.desktop().unregister_hotkey(owner_, kHotkeyColorCapture);
  if (on_closed) on_closed();
}

void TForm_task::fill_jb_names() {
  ComboBox_jbname->set_items(
      list_scripts(platform_.files(), script_folder_path(state_.app_path)));
}

void TForm_task::refill_task_lists() {
  tasks_.refresh(*state_.task_ini);
  ListBox_task->set_items(tasks_.names());
}

void TForm_task::SpeedButton_getcolorClick() {
  if (remind_yes(platform_.ui(), t::kCaptureQuestion)) {
    // Only the tray icon stays, so that the whole screen can be pointed at. Wine leaves owned
    // windows on the screen when their owner is minimised, so this window hides itself too.
    owner_.hide();
    owner_.minimize();
    form_->hide();
  }
  // Registered whatever the answer was: after a no the windows stay in view and Ctrl+5 can still
  // take a point.
  platform_.desktop().register_hotkey(owner_, kHotkeyColorCapture, kModControl, '5');
}

void TForm_task::capture() {
  if (CheckBox_image->checked()) return capture_image();
  Desktop& desktop = platform_.desktop();
  const Point p = desktop.cursor_pos();
  const uint32_t colour = desktop.screen_pixel(p);
  captured_ = Capture{p, colour};
  // Appended, not "x" + ...: GCC 12 sees an overlapping copy in the sum here that is not there.
  std::string xy = "x";
  xy += std::to_string(p.x);
  xy += "y";
  xy += std::to_string(p.y);
  Label_xy->set_text(xy);
  Panel_getcolor->set_color(colour);
  Label_getcolor->set_text(colour_text(colour));
}

void TForm_task::refuse(const std::string& text) { remind(platform_.ui(), text); }

void TForm_task::sbu_addtaskClick() {
  if (!captured_ && !CheckBox_image->checked()) return refuse(t::kNoPoint);
  const std::string name = ComboBox_jbname->text();
  if (name.empty()) return refuse(t::kNoScript);
  // The watcher plays the section's name, so it must be the script's own name, read back as
  // written.
  if (auto problem = script_name_problem(name)) return refuse(*problem);
  if (section_name_problem(platform_.codec(), name)) return refuse(t::kNameNotStorable);
  if (CheckBox_image->checked()) return add_image_task(name);
  const std::optional<AreaFields> area = area_fields();
  if (!area) return;
  // The area is centred on the captured point; a single point is stored as it was captured.
  const Point at = captured_->at;
  TaskEntry task{std::to_string(at.x - area->width / 2), std::to_string(at.y - area->height / 2),
                 colour_text(captured_->colour), Edit_rt->text()};
  task.tolerance = area->tolerance;
  task.width = area->width;
  task.height = area->height;
  task.when_gone = CheckBox_n->checked();
  write_task(*state_.task_ini, name, task);
  refill_task_lists();
}

std::optional<int> TForm_task::field(Control& edit, int64_t low, int64_t high) {
  const std::optional<int64_t> value = whole_number(trim(edit.text()));
  if (!value || *value < low || *value > high) return std::nullopt;
  return static_cast<int>(*value);
}

std::optional<TForm_task::AreaFields> TForm_task::area_fields() {
  const ScreenRect screen = platform_.desktop().virtual_screen();
  // The field's whole number within [low, high], or nothing.
  const std::optional<int> tolerance = field(*Edit_v, 0, kMaxTolerance);
  if (!tolerance) {
    refuse(t::kBadTolerance);
    return std::nullopt;
  }
  const int most_w = std::max(1, screen.width), most_h = std::max(1, screen.height);
  const std::optional<int> width = field(*Edit_w, 1, most_w);
  if (!width) {
    refuse(t::bad_size(t::kWidth, most_w));
    return std::nullopt;
  }
  const std::optional<int> height = field(*Edit_h, 1, most_h);
  if (!height) {
    refuse(t::bad_size(t::kHeight, most_h));
    return std::nullopt;
  }
  return AreaFields{*tolerance, *width, *height};
}

void TForm_task::ListBox_taskChange() {
  const int index = ListBox_task->selected_index();
  if (index < 0) return;
  const ScreenRect screen = platform_.desktop().virtual_screen();
  const TaskEntry task = read_task(*state_.task_ini, ListBox_task->item(index), {screen.width, screen.height});
  Edit_v->set_text(std::to_string(task.tolerance));
  Edit_w->set_text(std::to_string(task.width));
  Edit_h->set_text(std::to_string(task.height));
  CheckBox_n->set_checked(task.when_gone);
  show_image_task(task);
}

void TForm_task::SpeedButton1Click() {
  const int index = ListBox_task->selected_index();
  if (index < 0) return refuse(t::kNoSelection);
  const std::string name = ListBox_task->items()[static_cast<size_t>(index)];
  remove_task_image(platform_.files(), state_.app_path, *state_.task_ini, name);
  erase_task(*state_.task_ini, name);
  refill_task_lists();
  ListBox_task->set_selected_index(index);
}

void TForm_task::Edit_rtKeyPress(KeyPressEvent& event) { digits_only(event, platform_.desktop(), 0); }

void TForm_task::Edit_rtChange() { refill_when_empty(*Edit_rt); }

}  // namespace qzr
