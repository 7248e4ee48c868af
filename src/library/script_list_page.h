#pragma once
// The library tab's page of scripts: a list view of jb_rec's scripts, which follows the folder
// while the tab shows and fills in the frame counts in slices, and the verbs on the selected
// script (play, rename, copy, delete, open the folder).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "library/script_rows.h"
#include "library/script_verbs.h"
#include "platform/ui.h"

namespace qzr {

class Chains;
class CurrentScript;
class LibraryTabHost;
class Platform;
class ScriptStatusView;
class TaskList;
struct ProgramState;

class ScriptListPage {
 public:
  // Builds the controls on page, the list extra_height (96-DPI pixels) taller than its least. A
  // rename or delete refreshes the task list and has the chains' steps follow.
  ScriptListPage(Platform& platform, ProgramState& state, TaskList& tasks, Chains& chains, Form& window, Control& page,
                 int extra_height, CurrentScript& current, ScriptStatusView& status, LibraryTabHost& host);
  ~ScriptListPage();
  // The tab was shown or left: while it shows, the folder is looked at every second.
  void shown(bool on);
  // Looks at the folder now; without force only when its entries changed since the last look.
  void refresh(bool force = true);
  // The scripts' names in the folder's order.
  std::vector<std::string> names() const;

  // The rows were shown anew.
  std::function<void()> on_rows_shown;
  // A rename (steps_renamed) or a delete changed the chains' steps.
  std::function<void(bool steps_renamed)> on_steps_changed;

  Control* ListView_jb = nullptr;
  Control* Label_jbhint = nullptr;

 private:
  void build(Control& page, int extra_height);
  void refuse(const std::string& text);
  void on_timer();
  void show_rows();
  void sort_by(int column);
  std::string selected_script();
  // The selected script's name, or nothing after telling the user to select one.
  std::optional<std::string> chosen_script();
  void sbu_playClick();
  void sbu_renameClick();
  void sbu_copyClick();
  void sbu_deleteClick();
  void sbu_shortcutClick();

  Platform& platform_;
  ProgramState& state_;
  Form& window_;
  LibraryTabHost& host_;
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
