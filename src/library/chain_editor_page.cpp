#include "library/chain_editor_page.h"

#include <algorithm>

#include "library/chains.h"
#include "library/library_tab_host.h"
#include "library/library_tab_texts.h"
#include "library/name_window.h"
#include "outside/shortcuts.h"
#include "platform/platform.h"
#include "state/remind.h"

namespace qzr {

namespace t = library_tab_texts;

ChainEditorPage::ChainEditorPage(Platform& platform, const std::string& app_path, Chains& chains, Form& window,
                                 Control& page, int extra_height, LibraryTabHost& host)
    : platform_(platform), app_path_(app_path), chains_(chains), window_(window), host_(host) {
  build(page, extra_height);
  show_chains(chains_.size() == 0 ? -1 : 0);
}

void ChainEditorPage::refuse(const std::string& text) { remind(platform_.ui(), text); }

void ChainEditorPage::build(Control& page, int extra_height) {
  Form& f = window_;
  using K = ControlKind;
  Control* chains = &page;
  ComboBox_chain = &f.add({.kind = K::ComboBox, .name = "ComboBox_chain", .bounds = {4, 4, 98, 22}}, chains);
  ComboBox_chain->events.on_change = [this] { show_steps(-1); };
  f.add({.kind = K::Button, .name = "sbu_newchain", .text = t::kNewChain, .bounds = {106, 3, 44, 24}}, chains)
      .events.on_click = [this] { sbu_newchainClick(); };
  f.add({.kind = K::Button, .name = "sbu_renamechain", .text = t::kRename, .bounds = {154, 3, 54, 24}}, chains)
      .events.on_click = [this] { sbu_renamechainClick(); };
  f.add({.kind = K::Button, .name = "sbu_delchain", .text = t::kDeleteChain, .bounds = {212, 3, 44, 24}}, chains)
      .events.on_click = [this] { sbu_delchainClick(); };
  f.add({.kind = K::Button, .name = "sbu_playchain", .text = t::kPlayChain, .bounds = {260, 3, 58, 24}}, chains)
      .events.on_click = [this] { sbu_playchainClick(); };
  ListView_chain = &f.add({.kind = K::ListView,
                           .name = "ListView_chain",
                           .bounds = {4, 30, 230, 94 + extra_height},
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
  // The row that adds a step stays below the list.
  const int add_row = 129 + extra_height;
  ComboBox_addjb = &f.add({.kind = K::ComboBox, .name = "ComboBox_addjb", .bounds = {4, add_row, 170, 22}}, chains);
  Edit_addcount =
      &f.add({.kind = K::Edit, .name = "Edit_addcount", .text = "1", .bounds = {178, add_row, 40, 21}}, chains);
  f.add({.kind = K::Button, .name = "sbu_addstep", .text = t::kAddStep, .bounds = {222, add_row - 1, 96, 24}}, chains)
      .events.on_click = [this] { sbu_addstepClick(); };
  for (Control* count : {Edit_stepcount, Edit_addcount}) {
    count->events.on_key_press = [this](KeyPressEvent& e) { host_.count_key_press(e); };
    count->events.on_change = [this, count] { host_.count_changed(*count); };
  }
  // The second row: what runs the chain from outside QZR (the rest of the row stays free).
  f.add({.kind = K::Button, .name = "sbu_chainshortcut", .text = t::kMakeShortcut, .bounds = {4, add_row + 27, 96, 24}},
        chains)
      .events.on_click = [this] { sbu_chainshortcutClick(); };
}

void ChainEditorPage::sbu_chainshortcutClick() {
  if (const std::optional<size_t> chain = chosen_chain())
    make_shortcut(platform_.shell(), app_path_, CommandAction::Chain, chains_.at(*chain).name);
}

void ChainEditorPage::show_scripts_to_add(const std::vector<std::string>& names) {
  if (names == ComboBox_addjb->items()) return;
  const std::string adding = ComboBox_addjb->text();
  ComboBox_addjb->set_items(names);
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == adding) ComboBox_addjb->set_selected_index(static_cast<int>(i));
}

void ChainEditorPage::steps_changed(bool keep_step) { show_steps(keep_step ? ListView_chain->selected_index() : -1); }

void ChainEditorPage::show_chains(int select) {
  std::vector<std::string> names;
  for (const Chain& c : chains_.all()) names.push_back(c.name);
  ComboBox_chain->set_items(names);
  ComboBox_chain->set_selected_index(select);
  show_steps(-1);
}

void ChainEditorPage::show_steps(int select) {
  std::vector<std::vector<std::string>> cells;
  if (const std::optional<size_t> chain = selected_chain()) {
    const std::vector<ChainStep>& steps = chains_.at(*chain).steps;
    for (size_t i = 0; i < steps.size(); ++i)
      cells.push_back({std::to_string(i + 1), steps[i].name, std::to_string(steps[i].count)});
  }
  ListView_chain->set_rows(cells);
  if (select >= 0 && static_cast<size_t>(select) < cells.size()) ListView_chain->set_selected_index(select);
}

std::optional<size_t> ChainEditorPage::selected_chain() {
  const int i = ComboBox_chain->selected_index();
  if (i < 0 || static_cast<size_t>(i) >= chains_.size()) return std::nullopt;
  return static_cast<size_t>(i);
}

std::optional<size_t> ChainEditorPage::chosen_chain() {
  const std::optional<size_t> chain = selected_chain();
  if (!chain) refuse(t::kNoChain);
  return chain;
}

std::optional<ChainEditorPage::StepAt> ChainEditorPage::chosen_step() {
  const std::optional<size_t> chain = selected_chain();
  const int step = ListView_chain->selected_index();
  if (!chain || step < 0 || static_cast<size_t>(step) >= chains_.at(*chain).steps.size()) {
    refuse(t::kNoStep);
    return std::nullopt;
  }
  return StepAt{*chain, static_cast<size_t>(step)};
}

void ChainEditorPage::sbu_newchainClick() {
  std::string taken;
  TForm_jbname window(platform_, window_, t::kNewChainCaption, "", [&](const std::string& name) {
    std::optional<std::string> problem = chains_.name_problem(name);
    if (!problem) taken = name;
    return problem;
  });
  if (!window.show_modal()) return;
  chains_.add(taken);
  show_chains(static_cast<int>(chains_.size()) - 1);
}

void ChainEditorPage::sbu_renamechainClick() {
  const std::optional<size_t> chain = chosen_chain();
  if (!chain) return;
  std::string taken;
  TForm_jbname window(platform_, window_, t::kRename, chains_.at(*chain).name, [&](const std::string& name) {
    std::optional<std::string> problem = chains_.name_problem(name, chain);
    if (!problem) taken = name;
    return problem;
  });
  if (!window.show_modal()) return;
  chains_.rename(*chain, taken);
  show_chains(static_cast<int>(*chain));
}

void ChainEditorPage::sbu_delchainClick() {
  const std::optional<size_t> chain = chosen_chain();
  if (!chain) return;
  if (!remind_yes(platform_.ui(), std::string(t::kDeleteChainAsk) + chains_.at(*chain).name + t::kDeleteAskEnd)) return;
  follow_shortcut(platform_.shell(), platform_.files(), app_path_, CommandAction::Chain, chains_.at(*chain).name,
                  std::nullopt);
  chains_.erase(*chain);
  show_chains(chains_.size() == 0 ? -1 : 0);
}

void ChainEditorPage::sbu_playchainClick() {
  const std::optional<size_t> chain = chosen_chain();
  if (!chain) return;
  if (chains_.at(*chain).steps.empty()) return refuse(t::kEmptyChain);
  // A copy: the chain may be edited while it plays.
  const std::vector<ChainStep> steps = chains_.at(*chain).steps;
  host_.play_chain(steps);
}

void ChainEditorPage::sbu_addstepClick() {
  const std::optional<size_t> chain = chosen_chain();
  if (!chain) return;
  const std::string name = ComboBox_addjb->text();
  if (name.empty()) return refuse(t::kNoScriptToAdd);
  chains_.add_step(*chain, {name, chain_count_of(Edit_addcount->text())});
  show_steps(static_cast<int>(chains_.at(*chain).steps.size()) - 1);
}

void ChainEditorPage::sbu_removestepClick() {
  const std::optional<StepAt> at = chosen_step();
  if (!at) return;
  chains_.erase_step(at->chain, at->step);
  show_steps(std::min(static_cast<int>(at->step), static_cast<int>(chains_.at(at->chain).steps.size()) - 1));
}

void ChainEditorPage::move_step(int by) {
  const std::optional<StepAt> at = chosen_step();
  if (!at) return;
  const int j = static_cast<int>(at->step) + by;
  if (j < 0 || static_cast<size_t>(j) >= chains_.at(at->chain).steps.size()) return;
  chains_.swap_steps(at->chain, at->step, static_cast<size_t>(j));
  show_steps(j);
}

void ChainEditorPage::sbu_setcountClick() {
  const std::optional<StepAt> at = chosen_step();
  if (!at) return;
  chains_.set_count(at->chain, at->step, chain_count_of(Edit_stepcount->text()));
  show_steps(static_cast<int>(at->step));
}

}  // namespace qzr
