#include "library/script_list_page.h"

#include <algorithm>

#include "library/library_tab_host.h"
#include "library/library_tab_texts.h"
#include "library/name_window.h"
#include "outside/shortcuts.h"
#include "platform/platform.h"
#include "script/library_texts.h"
#include "script/script_library.h"
#include "script/script_paths.h"
#include "state/program_state.h"
#include "state/remind.h"

namespace qzr {

namespace t = library_tab_texts;

namespace {

// The folder is looked at this often while the tab shows; frame counts are read in slices of
// kFillSliceMs, one slice a tick, so the window and the hotkeys answer in between.
constexpr int kFollowMs = 1000;
constexpr int kFillTickMs = 15;
constexpr double kFillSliceMs = 8;

enum Column { kName, kFrames, kDuration, kModified };

std::vector<std::string> cells_of(const ScriptRow& row) {
  return {row.name, frames_cell(row), duration_cell(row), modified_cell(row)};
}

}  // namespace

ScriptListPage::ScriptListPage(Platform& platform, ProgramState& state, TaskList& tasks, Chains& chains, Form& window,
                               Control& page, int extra_height, CurrentScript& current, ScriptStatusView& status,
                               LibraryTabHost& host)
    : platform_(platform),
      state_(state),
      window_(window),
      host_(host),
      rows_(platform.files(), platform.codec(), state.app_path),
      verbs_(platform, state, tasks, chains, current, status) {
  build(page, extra_height);
  follow_timer_ = platform_.ui().create_timer(window_, kFollowMs, false);
  follow_timer_->on_timer = [this] {
    if (!host_.activity_running()) refresh(false);
  };
  fill_timer_ = platform_.ui().create_timer(window_, kFillTickMs, false);
  fill_timer_->on_timer = [this] { on_timer(); };
}

ScriptListPage::~ScriptListPage() = default;

void ScriptListPage::refuse(const std::string& text) { remind(platform_.ui(), text); }

void ScriptListPage::build(Control& page, int extra_height) {
  Form& f = window_;
  using K = ControlKind;
  ListView_jb = &f.add({.kind = K::ListView,
                        .name = "ListView_jb",
                        .bounds = {4, 4, 314, 120 + extra_height},
                        // Room left for a vertical scroll bar, so that no horizontal one comes.
                        .columns = {{t::kColumnName, 96}, {t::kColumnFrames, 40, true}, {t::kColumnDuration, 42, true},
                                    {t::kColumnModified, 112}}},
                       &page);
  ListView_jb->events.on_double_click = [this] { sbu_playClick(); };
  ListView_jb->events.on_column_click = [this](int column) { sort_by(column); };
  Label_jbhint = &f.add({.kind = K::Label,
                         .name = "Label_jbhint",
                         .text = t::kNoFolder,
                         .bounds = {8, 12, 306, 30},
                         .visible = false,
                         .word_wrap = true},
                        &page);
  struct Verb {
    const char* name;
    const char* text;
    int width;
    void (ScriptListPage::*click)();
  };
  const Verb verbs[] = {{"sbu_play", t::kPlay, 52, &ScriptListPage::sbu_playClick},
                        {"sbu_rename", t::kRename, 58, &ScriptListPage::sbu_renameClick},
                        {"sbu_copy", t::kCopy, 52, &ScriptListPage::sbu_copyClick},
                        {"sbu_delete", t::kDelete, 52, &ScriptListPage::sbu_deleteClick},
                        {"sbu_folder", t::kOpenFolder, 84, nullptr}};
  int x = 4;
  for (const Verb& v : verbs) {
    Control& b =
        f.add({.kind = K::Button, .name = v.name, .text = v.text, .bounds = {x, 128 + extra_height, v.width, 24}}, &page);
    if (v.click)
      b.events.on_click = [this, click = v.click] { (this->*click)(); };
    else
      b.events.on_click = [this] { platform_.shell().open(script_folder_path(state_.app_path)); };
    x += v.width + 5;
  }
  // The second row: what runs the script from outside QZR (the rest of the row stays free).
  f.add({.kind = K::Button, .name = "sbu_shortcut", .text = t::kMakeShortcut, .bounds = {4, 156 + extra_height, 96, 24}},
        &page)
      .events.on_click = [this] { sbu_shortcutClick(); };
}

void ScriptListPage::sbu_shortcutClick() {
  if (const std::optional<std::string> name = chosen_script())
    make_shortcut(platform_.shell(), state_.app_path, CommandAction::Play, *name);
}

void ScriptListPage::shown(bool on) {
  follow_timer_->set_enabled(on);
  if (on) refresh();
}

void ScriptListPage::refresh(bool force) {
  const bool changed = rows_.refresh(force);
  ListView_jb->set_visible(rows_.folder_exists());
  Label_jbhint->set_visible(!rows_.folder_exists());
  if (changed || order_.size() != rows_.rows().size()) show_rows();
  if (rows_.pending()) fill_timer_->set_enabled(true);
}

std::vector<std::string> ScriptListPage::names() const {
  std::vector<std::string> names;
  for (const ScriptRow& r : rows_.rows()) names.push_back(r.name);
  return names;
}

void ScriptListPage::show_rows() {
  const std::string selected = selected_script();
  const std::vector<ScriptRow>& rows = rows_.rows();
  order_.resize(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) order_[i] = i;
  if (sort_column_ >= 0) {
    auto key_less = [&](size_t a, size_t b) {
      const ScriptRow& x = rows[a];
      const ScriptRow& y = rows[b];
      switch (sort_column_) {
        case kFrames:
        case kDuration:
          if (x.frames_state != y.frames_state) return x.frames_state < y.frames_state;
          return x.frames < y.frames;
        case kModified:
          return modified_cell(x) < modified_cell(y);
        default:
          return x.name < y.name;
      }
    };
    std::stable_sort(order_.begin(), order_.end(),
                     [&](size_t a, size_t b) { return sort_descending_ ? key_less(b, a) : key_less(a, b); });
  }
  shown_at_.assign(rows.size(), 0);
  std::vector<std::vector<std::string>> cells;
  cells.reserve(rows.size());
  int select = -1;
  for (size_t i = 0; i < order_.size(); ++i) {
    shown_at_[order_[i]] = i;
    cells.push_back(cells_of(rows[order_[i]]));
    if (rows[order_[i]].name == selected) select = static_cast<int>(i);
  }
  ListView_jb->set_rows(cells);
  if (select >= 0) ListView_jb->set_selected_index(select);
  if (on_rows_shown) on_rows_shown();
}

void ScriptListPage::on_timer() {
  if (host_.activity_running()) return;
  const std::vector<size_t> filled = rows_.fill(platform_.clock(), kFillSliceMs);
  for (size_t i : filled) {
    if (i >= shown_at_.size()) continue;
    const ScriptRow& row = rows_.rows()[i];
    const int at = static_cast<int>(shown_at_[i]);
    ListView_jb->set_cell(at, kFrames, frames_cell(row));
    ListView_jb->set_cell(at, kDuration, duration_cell(row));
  }
  if (rows_.pending()) return;
  fill_timer_->set_enabled(false);
  // The counts came in after the order was taken.
  if (sort_column_ == kFrames || sort_column_ == kDuration) show_rows();
}

void ScriptListPage::sort_by(int column) {
  sort_descending_ = column == sort_column_ ? !sort_descending_ : false;
  sort_column_ = column;
  show_rows();
}

std::string ScriptListPage::selected_script() {
  const int row = ListView_jb->selected_index();
  if (row < 0 || static_cast<size_t>(row) >= order_.size()) return {};
  return rows_.rows()[order_[static_cast<size_t>(row)]].name;
}

std::optional<std::string> ScriptListPage::chosen_script() {
  std::string name = selected_script();
  if (name.empty()) {
    refuse(t::kNoSelection);
    return std::nullopt;
  }
  return name;
}

void ScriptListPage::sbu_playClick() {
  if (const std::optional<std::string> name = chosen_script()) host_.play_script(*name);
}

void ScriptListPage::sbu_renameClick() {
  const std::optional<std::string> name = chosen_script();
  if (!name) return;
  TForm_jbname window(platform_, window_, t::kRename, *name,
                      [&](const std::string& to) { return verbs_.rename(*name, to); });
  if (!window.show_modal()) return;
  refresh();
  if (on_steps_changed) on_steps_changed(true);
}

void ScriptListPage::sbu_copyClick() {
  const std::optional<std::string> name = chosen_script();
  if (!name) return;
  TForm_jbname window(platform_, window_, t::kCopy, *name, [&](const std::string& to) -> std::optional<std::string> {
    if (auto problem = script_name_problem(to)) return problem;
    // The save window's question before a script is replaced.
    const bool replace = !same_script(*name, to) && verbs_.taken(to);
    if (replace && !remind_yes(platform_.ui(), library_texts::kOverwrite)) return std::string();
    return verbs_.copy(*name, to, replace);
  });
  if (window.show_modal()) refresh();
}

void ScriptListPage::sbu_deleteClick() {
  const std::optional<std::string> name = chosen_script();
  if (!name) return;
  if (!remind_yes(platform_.ui(), verbs_.delete_question(*name))) return;
  if (auto problem = verbs_.remove(*name)) remind(platform_.ui(), *problem);
  refresh();
  if (on_steps_changed) on_steps_changed(false);
}

}  // namespace qzr
