#pragma once
// The third tab without a web host: two pages, the script library (script_list_page.h) and the
// chains of scripts (chain_editor_page.h), which share no control; the tab owns the chains they
// both change.
#include <memory>

#include "library/chain_editor_page.h"
#include "library/chains.h"
#include "library/library_tab_host.h"
#include "library/script_list_page.h"
#include "platform/ui.h"

namespace qzr {

class CurrentScript;
class Platform;
class ScriptStatusView;
class TaskList;
struct ProgramState;

class LibraryTab {
 public:
  // Builds the pages on page, page_height high (96-DPI pixels); the chains are read from
  // jb_chain.ini beside the program. A rename or delete refreshes the task list.
  LibraryTab(Platform& platform, ProgramState& state, TaskList& tasks, Form& window, Control& page, int page_height,
             CurrentScript& current, ScriptStatusView& status, LibraryTabHost& host);
  // The tab was shown or left: while it shows, the script folder is looked at every second.
  void shown(bool on) { scripts_->shown(on); }
  // Looks at the script folder now; without force only when its entries changed.
  void refresh(bool force = true) { scripts_->refresh(force); }

  Control* P_library = nullptr;

 private:
  // The chain page shows the scripts to add while it is the page shown.
  void show_scripts_to_add();

  Chains chains_;
  std::unique_ptr<ScriptListPage> scripts_;
  std::unique_ptr<ChainEditorPage> chain_editor_;
};

}  // namespace qzr
