#pragma once
// The third tab without a web host: the script library (a list view of jb_rec's scripts with
// its verbs) and the chains of scripts, each on a page of its own.
#include <memory>
#include <string>
#include <vector>

#include "library/chain_format.h"
#include "library/script_rows.h"
#include "library/script_verbs.h"
#include "platform/ui.h"

namespace qzr {

class Platform;
class ScriptStatusView;
class TaskList;
struct ProgramState;

// What the tab asks of the main window.
class LibraryTabHost {
 public:
  // Makes the script current, as loading it would, and plays it as the play hotkey does.
  virtual void play_script(const std::string& name) = 0;
  // "连续播放": the chain as one playback, if the rules allow it.
  virtual void play_chain(const std::vector<ChainStep>& steps) = 0;
  // A recording, playback or click run is under way: the tab's timers then read no files, so
  // that they never hold up a frame or a click.
  virtual bool activity_running() = 0;

 protected:
  ~LibraryTabHost() = default;
};

class LibraryTab {
 public:
  // Builds the controls on page; the chains are read from jb_chain.ini beside the program. A
  // rename or delete refreshes the task list.
  LibraryTab(Platform& platform, ProgramState& state, TaskList& tasks, Form& window, Control& page,
             CurrentScript& current, ScriptStatusView& status, LibraryTabHost& host);
  ~LibraryTab();
  // The tab was shown or left: while it shows, the folder is looked at every second.
  void shown(bool on);
  // Looks at the folder now; without force only when its entries changed since the last look.
  void refresh(bool force = true);

  // The controls, by name.
  Control* P_library = nullptr;
  Control* ListView_jb = nullptr;
  Control* Label_jbhint = nullptr;
  Control* ComboBox_chain = nullptr;
  Control* ListView_chain = nullptr;
  Control* ComboBox_addjb = nullptr;
  Control* Edit_addcount = nullptr;
  Control* Edit_stepcount = nullptr;

 private:
  void build(Control& page);
  void refuse(const std::string& text);
  void on_timer();
  void show_rows();
  void show_scripts_to_add();
  void sort_by(int column);
  std::string selected_script();
  void sbu_playClick();
  void sbu_renameClick();
  void sbu_copyClick();
  void sbu_deleteClick();
  void show_chains(int select);
  void show_steps(int select);
  Chain* current_chain();
  void save_chains();
  void sbu_newchainClick();
  void sbu_delchainClick();
  void sbu_playchainClick();
  void sbu_addstepClick();
  void sbu_removestepClick();
  void move_step(int by);
  void sbu_setcountClick();

  Platform& platform_;
  ProgramState& state_;
  Form& window_;
  LibraryTabHost& host_;
  std::string chain_path_;
  std::vector<Chain> chains_;
  ScriptRows rows_;
  ScriptVerbs verbs_;
  // The list view's rows as indices into rows_, in the order of the column sorted by.
  std::vector<size_t> order_;
  std::vector<size_t> shown_at_;  // rows_ index -> list view row
  int sort_column_ = -1;
  bool sort_descending_ = false;
  std::unique_ptr<Timer> follow_timer_;
  std::unique_ptr<Timer> fill_timer_;
};

}  // namespace qzr
