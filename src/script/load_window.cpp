#include "script/load_window.h"

#include "platform/platform.h"
#include "script/current_script.h"
#include "script/library_texts.h"
#include "script/script_library.h"
#include "script/script_paths.h"
#include "state/program_state.h"
#include "state/remind.h"

namespace qzr {

namespace t = library_texts;

void list_jb(Platform& platform, const std::string& app_path, Control& list_view) {
  std::vector<std::vector<std::string>> rows;
  // The ordinal is taken before the row is added, so the first script gets 1. The name goes in
  // column 1, where sb_saveClick() reads it.
  for (const std::string& name : list_scripts(platform.files(), script_folder_path(app_path)))
    rows.push_back({std::to_string(rows.size() + 1), name});
  list_view.set_rows(rows);
}

TForm_readjb::TForm_readjb(Platform& platform, ProgramState& state, Form& owner, CurrentScript& current,
                           ScriptStatusView& status)
    : platform_(platform), state_(state), owner_(owner), current_(current), view_(status) {
  FormSpec spec;
  spec.window_class = "TForm_readjb";
  spec.caption = t::kLoadCaption;
  spec.client_w = 262;
  spec.client_h = 222;
  spec.system_menu = false;
  spec.minimize_box = false;
  form_ = platform_.ui().create_form(spec, &owner_);

  listview_homa = &form_->add({.kind = ControlKind::ListView,
                               .name = "listview_homa",
                               .bounds = {0, 0, 262, 184},
                               .columns = {{t::kOrdinal, 60, false}, {t::kScriptName, 180, true}}});
  listview_homa->events.on_double_click = [this] { sb_saveClick(); };
  form_->add({.kind = ControlKind::Button, .name = "sb_save", .text = t::kLoad, .bounds = {44, 190, 80, 26}})
      .events.on_click = [this] { sb_saveClick(); };
  form_->add({.kind = ControlKind::Button, .name = "sb_exit", .text = t::kExit, .bounds = {138, 190, 80, 26}})
      .events.on_click = [this] { form_->close(); };
  form_->events.on_show = [this] { FormShow(); };
}

TForm_readjb::~TForm_readjb() = default;

void TForm_readjb::show_modal() { form_->show_modal(); }

void TForm_readjb::FormShow() { list_jb(platform_, state_.app_path, *listview_homa); }

void TForm_readjb::sb_saveClick() {
  int row = listview_homa->selected_index();
  std::vector<std::vector<std::string>> rows = listview_homa->rows();
  if (row < 0 || row >= static_cast<int>(rows.size())) return;
  const std::string& name = rows[static_cast<size_t>(row)][1];
  // A file put there by hand (" a.ini") whose name the program would not play as itself.
  if (auto problem = script_name_problem(name)) {
    remind(platform_.ui(), *problem);
    return;
  }
  current_.make_current(name, view_);
  form_->end_modal(1);
}

}  // namespace qzr
