#include "script/load_window.h"

#include "app/main_texts.h"
#include "app/main_window.h"
#include "ini/ini_file.h"
#include "script/library_texts.h"
#include "script/script_library.h"
#include "script/script_paths.h"
#include "state/remind.h"

namespace qzr {

namespace t = library_texts;

void list_jb(TForm_mainb& main, Control& list_view) {
  std::vector<std::vector<std::string>> rows;
  for (const std::string& name : list_scripts(main.platform().files(), script_folder_path(main.state.app_path)))
    rows.push_back({std::to_string(rows.size() + 1), name});
  list_view.set_rows(rows);
}

TForm_readjb::TForm_readjb(TForm_mainb& main) : main_(main) {
  FormSpec spec;
  spec.window_class = "TForm_readjb";
  spec.caption = t::kLoadCaption;
  spec.client_w = 262;
  spec.client_h = 222;
  spec.system_menu = false;
  spec.minimize_box = false;
  form_ = main.platform().ui().create_form(spec, &main.form());

  ControlSpec list;
  list.kind = ControlKind::ListView;
  list.name = "listview_homa";
  list.bounds = {0, 0, 262, 184};
  list.columns = {{t::kOrdinal, 60, false}, {t::kScriptName, 180, true}};
  listview_homa = &form_->add(list);
  listview_homa->events.on_double_click = [this] { sb_saveClick(); };

  ControlSpec button;
  button.kind = ControlKind::Button;
  button.name = "sb_save";
  button.text = t::kLoad;
  button.bounds = {44, 190, 80, 26};
  form_->add(button).events.on_click = [this] { sb_saveClick(); };
  button.name = "sb_exit";
  button.text = t::kExit;
  button.bounds = {138, 190, 80, 26};
  form_->add(button).events.on_click = [this] { form_->close(); };
  form_->events.on_show = [this] { FormShow(); };
}

TForm_readjb::~TForm_readjb() = default;

void TForm_readjb::show_modal() { form_->show_modal(); }

void TForm_readjb::FormShow() { list_jb(main_, *listview_homa); }

void TForm_readjb::sb_saveClick() {
  int row = listview_homa->selected_index();
  std::vector<std::vector<std::string>> rows = listview_homa->rows();
  if (row < 0 || row >= static_cast<int>(rows.size())) return;
  const std::string& name = rows[static_cast<size_t>(row)][1];
  // A file put there by hand (" a.ini") whose name the program would not play as itself.
  if (auto problem = script_name_problem(name)) {
    remind(main_.platform().ui(), *problem);
    return;
  }
  main_.state.jb_name = name;
  main_.SB_main->set_panel_text(0, main_texts::kPanelFile + main_.state.jb_name);
  Platform& platform = main_.platform();
  IniFile script(platform.files(), platform.codec(), named_script_path(main_.state.app_path, main_.state.jb_name));
  main_.SB_main->set_panel_text(1, main_texts::kPanelFrames +
                                       std::to_string(script.read_integer(kAllSection, kFrameCountKey, 0)));
  form_->end_modal(1);
}

}  // namespace qzr
