/*
 * Puts up a small modal window that copies the scratch recording to a named script file. The click
 * handler runs its checks in a fixed order: the name, the scratch file, the folder, then an
 * existing target. Each failed check ends the click with a text in the status bar and leaves the
 * window open for another try; only a finished copy closes it from there.
 */
#include "script/save_window.h"

#include "platform/platform.h"
#include "script/library_texts.h"
#include "script/script_library.h"
#include "script/script_paths.h"
#include "state/program_state.h"
#include "state/remind.h"

namespace qzr {

namespace t = library_texts;

TForm_addjb::TForm_addjb(Platform& platform, const ProgramState& state, Form& owner)
    : platform_(platform), state_(state) {
  FormSpec spec;
  spec.window_class = "TForm_addjb";
  spec.caption = t::kSaveCaption;
  spec.client_w = 262;
  spec.client_h = 98;
  spec.system_menu = false;
  spec.minimize_box = false;
  form_ = platform_.ui().create_form(spec, &owner);

  using K = ControlKind;
  form_->add({.kind = K::Label, .name = "Label1", .text = t::kFileNameLabel, .bounds = {12, 17, 52, 14}});
  Edit_save = &form_->add({.kind = K::Edit, .name = "Edit_save", .text = t::kSavePrompt, .bounds = {66, 13, 182, 21}});
  form_->add({.kind = K::Button, .name = "sb_save", .text = t::kSave, .bounds = {44, 44, 80, 26}})
      .events.on_click = [this] { sb_saveClick(); };
  form_->add({.kind = K::Button, .name = "sb_exit", .text = t::kExit, .bounds = {138, 44, 80, 26}})
      .events.on_click = [this] { form_->close(); };
  sbr_save = &form_->add({.kind = K::StatusBar,
                          .name = "sbr_save",
                          .bounds = {0, 78, 262, 20},
                          .align = Align::Bottom,
                          .panel_widths = {262},
                          .panel_texts = {""}});
  // Hooked up last because FormShow uses Edit_save, which is set only once the controls are added.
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
  // Must come before any path is built: the name is joined into the path as it stands, so "a\b"
  // would otherwise point into a subfolder.
  if (auto problem = script_name_problem(name)) {
    say(*problem);
    return;
  }
  FileSystem& files = platform_.files();
  const std::string& app_path = state_.app_path;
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
    // A refusal leaves without a status text, with the typed name still in the box.
    if (!remind_yes(platform_.ui(), t::kOverwrite)) return;
    replace = true;
  }
  // replace is true only after the user agreed, so a target that was absent at the check above is
  // never passed as one to overwrite.
  if (!files.copy(source, target, !replace)) {
    say(files.last_write_failure().no_room ? t::kNoRoom : t::kCopyFailed);
    return;
  }
  say(t::kSaved + name);
  form_->end_modal(1);
}

}  // namespace qzr
