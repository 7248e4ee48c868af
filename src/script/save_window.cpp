#include "script/save_window.h"

#include "app/main_texts.h"
#include "app/main_window.h"
#include "script/library_texts.h"
#include "script/script_library.h"
#include "script/script_paths.h"
#include "state/remind.h"

namespace qzr {

namespace t = library_texts;

TForm_addjb::TForm_addjb(TForm_mainb& main) : main_(main) {
  FormSpec spec;
  spec.window_class = "TForm_addjb";
  spec.caption = t::kSaveCaption;
  spec.client_w = 262;
  spec.client_h = 98;
  spec.system_menu = false;
  spec.minimize_box = false;
  form_ = main.platform().ui().create_form(spec, &main.form());

  auto add = [this](ControlKind kind, const char* name, const char* text, Rect r) -> Control& {
    return form_->add(control_spec(kind, name, text, r));
  };
  add(ControlKind::Label, "Label1", t::kFileNameLabel, {12, 17, 52, 14});
  Edit_save = &add(ControlKind::Edit, "Edit_save", t::kSavePrompt, {66, 13, 182, 21});
  add(ControlKind::Button, "sb_save", t::kSave, {44, 44, 80, 26}).events.on_click = [this] { sb_saveClick(); };
  add(ControlKind::Button, "sb_exit", t::kExit, {138, 44, 80, 26}).events.on_click = [this] { form_->close(); };
  ControlSpec status;
  status.kind = ControlKind::StatusBar;
  status.name = "sbr_save";
  status.bounds = {0, 78, 262, 20};
  status.align = Align::Bottom;
  status.panel_widths = {262};
  status.panel_texts = {""};
  sbr_save = &form_->add(status);
  form_->events.on_show = [this] { FormShow(); };
}

TForm_addjb::~TForm_addjb() = default;

void TForm_addjb::show_modal() { form_->show_modal(); }

void TForm_addjb::FormShow() {
  Edit_save->set_focus();
  Edit_save->select_all();
}

void TForm_addjb::sb_saveClick() {
  const std::string name = Edit_save->text();
  if (auto problem = script_name_problem(name)) {
    say(*problem);
    return;
  }
  Platform& platform = main_.platform();
  FileSystem& files = platform.files();
  const std::string& app_path = main_.state.app_path;
  const std::string source = scratch_script_path(app_path);
  const std::string target = named_script_path(app_path, name);
  if (!files.exists(source)) {
    say(t::kNoRecording);
    return;
  }
  const std::string folder = script_folder_path(app_path);
  if (!files.is_directory(folder) && !files.create_directory(folder)) {
    say(t::kNoFolder);
    return;
  }
  bool replace = false;
  if (files.exists(target)) {
    if (!remind_yes(platform.ui(), t::kOverwrite)) return;
    replace = true;
  }
  if (!files.copy(source, target, !replace)) {
    say(t::kCopyFailed);
    return;
  }
  say(t::kSaved + name);
  form_->end_modal(1);
}

}  // namespace qzr
