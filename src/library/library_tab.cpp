#include "library/library_tab.h"

#include <algorithm>

#include "core/text.h"
#include "library/library_tab_texts.h"
#include "library/name_window.h"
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

LibraryTab::LibraryTab(Platform& platform, ProgramState& state, TaskList& tasks, Form& window, Control& page,
                       CurrentScript& current, ScriptStatusView& status, LibraryTabHost& host)
    : platform_(platform),
      state_(state),
      window_(window),
      host_(host),
      chain_path_(state.app_path + kChainFileName),
      chains_(read_chains(platform.files(), platform.codec(), chain_path_)),
      rows_(platform.files(), platform.codec(), state.app_path),
      verbs_(platform, state, tasks, chains_, chain_path_, current, status) {
  build(page);
  follow_timer_ = platform_.ui().create_timer(window_, kFollowMs, false);
  follow_timer_->on_timer = [this] {
    if (!host_.activity_running()) refresh(false);
  };
  fill_timer_ = platform_.ui().create_timer(window_, kFillTickMs, false);
  fill_timer_->on_timer = [this] { on_timer(); };
  show_chains(chains_.empty() ? -1 : 0);
}

LibraryTab::~LibraryTab() = default;

void LibraryTab::refuse(const std::string& text) { remind(platform_.ui(), text); }

void LibraryTab::build(Control& page) {
  Form& f = window_;
  using K = ControlKind;
  // The page's whole area by its bounds: the hidden web pane has taken the page's free space.
  Control* pages = P_library = &f.add({.kind = K::TabControl, .name = "P_library", .bounds = {0, 0, 330, 182}}, &page);
  // The scripts to add are put in the drop-down list when its page shows.
  P_library->events.on_change = [this] {
    if (P_library->position() == 1) show_scripts_to_add();
  };
  Control* library = &f.add({.kind = K::TabPage, .name = "TabSheet_jb", .text = t::kTabLibrary}, pages);
  Control* chains = &f.add({.kind = K::TabPage, .name = "TabSheet_chain", .text = t::kTabChains}, pages);

  ListView_jb = &f.add({.kind = K::ListView,
                        .name = "ListView_jb",
                        .bounds = {4, 4, 314, 120},
                        // Room left for a vertical scroll bar, so that no horizontal one comes.
                        .columns = {{t::kColumnName, 96}, {t::kColumnFrames, 40, true}, {t::kColumnDuration, 42, true},
                                    {t::kColumnModified, 112}}},
                       library);
  ListView_jb->events.on_double_click = [this] { sbu_playClick(); };
  ListView_jb->events.on_column_click = [this](int column) { sort_by(column); };
  Label_jbhint = &f.add({.kind = K::Label,
                         .name = "Label_jbhint",
                         .text = t::kNoFolder,
                         .bounds = {8, 12, 306, 30},
                         .visible = false,
                         .word_wrap = true},
                        library);
  struct Verb {
    const char* name;
    const char* text;
    int width;
    void (LibraryTab::*click)();
  };
  const Verb verbs[] = {{"sbu_play", t::kPlay, 52, &LibraryTab::sbu_playClick},
                        {"sbu_rename", t::kRename, 58, &LibraryTab::sbu_renameClick},
                        {"sbu_copy", t::kCopy, 52, &LibraryTab::sbu_copyClick},
                        {"sbu_delete", t::kDelete, 52, &LibraryTab::sbu_deleteClick},
                        {"sbu_folder", t::kOpenFolder, 84, nullptr}};
  int x = 4;
  for (const Verb& v : verbs) {
    Control& b = f.add({.kind = K::Button, .name = v.name, .text = v.text, .bounds = {x, 128, v.width, 24}}, library);
    if (v.click)
      b.events.on_click = [this, click = v.click] { (this->*click)(); };
    else
      b.events.on_click = [this] { platform_.shell().open(script_folder_path(state_.app_path)); };
    x += v.width + 5;
  }

  ComboBox_chain = &f.add({.kind = K::ComboBox, .name = "ComboBox_chain", .bounds = {4, 4, 128, 22}}, chains);
  ComboBox_chain->events.on_change = [this] { show_steps(-1); };
  f.add({.kind = K::Button, .name = "sbu_newchain", .text = t::kNewChain, .bounds = {136, 3, 50, 24}}, chains)
      .events.on_click = [this] { sbu_newchainClick(); };
  f.add({.kind = K::Button, .name = "sbu_delchain", .text = t::kDeleteChain, .bounds = {190, 3, 50, 24}}, chains)
      .events.on_click = [this] { sbu_delchainClick(); };
  f.add({.kind = K::Button, .name = "sbu_playchain", .text = t::kPlayChain, .bounds = {244, 3, 74, 24}}, chains)
      .events.on_click = [this] { sbu_playchainClick(); };
  ListView_chain = &f.add({.kind = K::ListView,
                           .name = "ListView_chain",
                           .bounds = {4, 30, 230, 94},
                           .columns = {{t::kColumnOrdinal, 40}, {t::kColumnScript, 112}, {t::kColumnCount, 50, true}}},
                          chains);
  f.add({.kind = K::Button, .name = "sbu_stepup", .text = t::kMoveUp, .bounds = {238, 30, 80, 22}}, chains)
      .events.on_click = [this] { move_step(-1); };
  f.add({.kind = K::Button, .name = "sbu_stepdown", .text = t::kMoveDown, .bounds = {238, 54, 80, 22}}, chains)
      .events.on_click = [this] { move_step(1); };
  f.add({.kind = K::Button, .name = "sbu_removestep", .text = t::kRemoveStep, .bounds = {238, 78, 80, 22}}, chains)
      .events.on_click = [this] { sbu_removestepClick(); };
  Edit_stepcount = &f.add({.kind = K::Edit, .name = "Edit_stepcount", .text = "1", .bounds = {238, 103, 34, 21}}, chains);
  f.add({.kind = K::Button, .name = "sbu_setcount", .text = t::kSetCount, .bounds = {274, 102, 44, 23}}, chains)
      .events.on_click = [this] { sbu_setcountClick(); };
  ComboBox_addjb = &f.add({.kind = K::ComboBox, .name = "ComboBox_addjb", .bounds = {4, 129, 170, 22}}, chains);
  Edit_addcount = &f.add({.kind = K::Edit, .name = "Edit_addcount", .text = "1", .bounds = {178, 129, 40, 21}}, chains);
  f.add({.kind = K::Button, .name = "sbu_addstep", .text = t::kAddStep, .bounds = {222, 128, 96, 24}}, chains)
      .events.on_click = [this] { sbu_addstepClick(); };
}

void LibraryTab::shown(bool on) {
  follow_timer_->set_enabled(on);
  if (on) refresh();
}

void LibraryTab::refresh(bool force) {
  const bool changed = rows_.refresh(force);
  ListView_jb->set_visible(rows_.folder_exists());
  Label_jbhint->set_visible(!rows_.folder_exists());
  if (changed || order_.size() != rows_.rows().size()) show_rows();
  if (rows_.pending()) fill_timer_->set_enabled(true);
}

void LibraryTab::show_rows() {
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
  if (P_library->position() == 1) show_scripts_to_add();
}

void LibraryTab::show_scripts_to_add() {
  std::vector<std::string> names;
  for (const ScriptRow& r : rows_.rows()) names.push_back(r.name);
  if (names == ComboBox_addjb->items()) return;
  const std::string adding = ComboBox_addjb->text();
  ComboBox_addjb->set_items(names);
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == adding) ComboBox_addjb->set_selected_index(static_cast<int>(i));
}

void LibraryTab::on_timer() {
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

void LibraryTab::sort_by(int column) {
  sort_descending_ = column == sort_column_ ? !sort_descending_ : false;
  sort_column_ = column;
  show_rows();
}

std::string LibraryTab::selected_script() {
  const int row = ListView_jb->selected_index();
  if (row < 0 || static_cast<size_t>(row) >= order_.size()) return {};
  return rows_.rows()[order_[static_cast<size_t>(row)]].name;
}

void LibraryTab::sbu_playClick() {
  const std::string name = selected_script();
  if (name.empty()) return refuse(t::kNoSelection);
  host_.play_script(name);
}

void LibraryTab::sbu_renameClick() {
  const std::string name = selected_script();
  if (name.empty()) return refuse(t::kNoSelection);
  TForm_jbname window(platform_, window_, t::kRename, name,
                      [&](const std::string& to) { return verbs_.rename(name, to); });
  if (!window.show_modal()) return;
  refresh();
  show_steps(ListView_chain->selected_index());
}

void LibraryTab::sbu_copyClick() {
  const std::string name = selected_script();
  if (name.empty()) return refuse(t::kNoSelection);
  TForm_jbname window(platform_, window_, t::kCopy, name, [&](const std::string& to) -> std::optional<std::string> {
    if (auto problem = script_name_problem(to)) return problem;
    // The save window's question before a script is replaced.
    const bool replace = !equals_ascii_nocase(name, to) && verbs_.taken(to);
    if (replace && !remind_yes(platform_.ui(), library_texts::kOverwrite)) return std::string();
    return verbs_.copy(name, to, replace);
  });
  if (window.show_modal()) refresh();
}

void LibraryTab::sbu_deleteClick() {
  const std::string name = selected_script();
  if (name.empty()) return refuse(t::kNoSelection);
  if (!remind_yes(platform_.ui(), verbs_.delete_question(name))) return;
  if (auto problem = verbs_.remove(name)) remind(platform_.ui(), *problem);
  refresh();
  show_steps(-1);
}

Chain* LibraryTab::current_chain() {
  const int i = ComboBox_chain->selected_index();
  if (i < 0 || static_cast<size_t>(i) >= chains_.size()) return nullptr;
  return &chains_[static_cast<size_t>(i)];
}

void LibraryTab::show_chains(int select) {
  std::vector<std::string> names;
  for (const Chain& c : chains_) names.push_back(c.name);
  ComboBox_chain->set_items(names);
  ComboBox_chain->set_selected_index(select);
  show_steps(-1);
}

void LibraryTab::show_steps(int select) {
  std::vector<std::vector<std::string>> cells;
  if (const Chain* chain = current_chain()) {
    for (size_t i = 0; i < chain->steps.size(); ++i)
      cells.push_back({std::to_string(i + 1), chain->steps[i].name, std::to_string(chain->steps[i].count)});
  }
  ListView_chain->set_rows(cells);
  if (select >= 0 && static_cast<size_t>(select) < cells.size()) ListView_chain->set_selected_index(select);
}

void LibraryTab::save_chains() {
  if (!write_chains(platform_.files(), platform_.codec(), chain_path_, chains_))
    remind(platform_.ui(), t::kChainsNotSaved);
}

void LibraryTab::sbu_newchainClick() {
  TForm_jbname window(platform_, window_, t::kNewChainCaption, "", [&](const std::string& name) -> std::optional<std::string> {
    if (auto problem = chain_name_problem(platform_.codec(), name)) return problem;
    for (const Chain& c : chains_)
      if (equals_ascii_nocase(c.name, name)) return std::string(t::kChainTaken);
    chains_.push_back({name, {}});
    return std::nullopt;
  });
  if (!window.show_modal()) return;
  save_chains();
  show_chains(static_cast<int>(chains_.size()) - 1);
}

void LibraryTab::sbu_delchainClick() {
  Chain* chain = current_chain();
  if (!chain) return refuse(t::kNoChain);
  if (!remind_yes(platform_.ui(), std::string(t::kDeleteChainAsk) + chain->name + t::kDeleteAskEnd)) return;
  chains_.erase(chains_.begin() + ComboBox_chain->selected_index());
  save_chains();
  show_chains(chains_.empty() ? -1 : 0);
}

void LibraryTab::sbu_playchainClick() {
  const Chain* chain = current_chain();
  if (!chain) return refuse(t::kNoChain);
  if (chain->steps.empty()) return refuse(t::kEmptyChain);
  // A copy: the chain may be edited while it plays.
  const std::vector<ChainStep> steps = chain->steps;
  host_.play_chain(steps);
}

void LibraryTab::sbu_addstepClick() {
  Chain* chain = current_chain();
  if (!chain) return refuse(t::kNoChain);
  const std::string name = ComboBox_addjb->text();
  if (name.empty()) return refuse(t::kNoScriptToAdd);
  chain->steps.push_back({name, chain_count_of(Edit_addcount->text())});
  save_chains();
  show_steps(static_cast<int>(chain->steps.size()) - 1);
}

void LibraryTab::sbu_removestepClick() {
  Chain* chain = current_chain();
  const int i = ListView_chain->selected_index();
  if (!chain || i < 0 || static_cast<size_t>(i) >= chain->steps.size()) return refuse(t::kNoStep);
  chain->steps.erase(chain->steps.begin() + i);
  save_chains();
  show_steps(std::min(i, static_cast<int>(chain->steps.size()) - 1));
}

void LibraryTab::move_step(int by) {
  Chain* chain = current_chain();
  const int i = ListView_chain->selected_index();
  if (!chain || i < 0 || static_cast<size_t>(i) >= chain->steps.size()) return refuse(t::kNoStep);
  const int j = i + by;
  if (j < 0 || static_cast<size_t>(j) >= chain->steps.size()) return;
  std::swap(chain->steps[static_cast<size_t>(i)], chain->steps[static_cast<size_t>(j)]);
  save_chains();
  show_steps(j);
}

void LibraryTab::sbu_setcountClick() {
  Chain* chain = current_chain();
  const int i = ListView_chain->selected_index();
  if (!chain || i < 0 || static_cast<size_t>(i) >= chain->steps.size()) return refuse(t::kNoStep);
  chain->steps[static_cast<size_t>(i)].count = chain_count_of(Edit_stepcount->text());
  save_chains();
  show_steps(i);
}

}  // namespace qzr
