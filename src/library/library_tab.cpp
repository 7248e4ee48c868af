#include "library/library_tab.h"

#include <algorithm>

#include "library/library_tab_texts.h"
#include "platform/platform.h"
#include "state/program_state.h"

namespace qzr {

namespace t = library_tab_texts;

LibraryTab::LibraryTab(Platform& platform, ProgramState& state, TaskList& tasks, Form& window, Control& page,
                       int page_height, CurrentScript& current, ScriptStatusView& status, LibraryTabHost& host)
    : chains_(platform, state.app_path + kChainFileName,
              read_chains(platform.files(), platform.codec(), state.app_path + kChainFileName)) {
  using K = ControlKind;
  // The page's whole area by its bounds: the hidden web pane has taken the page's free space.
  // The lists take what the page has beyond the least height, and the rows below them move down;
  // the least height holds each page's second row of buttons.
  constexpr int kLeastHeight = 210;
  const int extra = std::max(0, page_height - kLeastHeight);
  P_library =
      &window.add({.kind = K::TabControl, .name = "P_library", .bounds = {0, 0, 330, kLeastHeight + extra}}, &page);
  Control& library = window.add({.kind = K::TabPage, .name = "TabSheet_jb", .text = t::kTabLibrary}, P_library);
  Control& chains = window.add({.kind = K::TabPage, .name = "TabSheet_chain", .text = t::kTabChains}, P_library);
  scripts_ =
      std::make_unique<ScriptListPage>(platform, state, tasks, chains_, window, library, extra, current, status, host);
  chain_editor_ = std::make_unique<ChainEditorPage>(platform, state.app_path, chains_, window, chains, extra, host);
  // The scripts to add are put in the drop-down list when its page shows.
  P_library->events.on_change = [this] { show_scripts_to_add(); };
  scripts_->on_rows_shown = [this] { show_scripts_to_add(); };
  scripts_->on_steps_changed = [this](bool renamed) { chain_editor_->steps_changed(renamed); };
}

void LibraryTab::show_scripts_to_add() {
  if (P_library->position() == 1) chain_editor_->show_scripts_to_add(scripts_->names());
}

}  // namespace qzr
