#pragma once
// The library tab's page of chains: a chain to choose, its steps (a script and its count each)
// to add, move, remove and count, and "连续播放" to play it.
#include <optional>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace qzr {

class Chains;
class LibraryTabHost;
class Platform;

class ChainEditorPage {
 public:
  // Builds the controls on page, the list of steps extra_height (96-DPI pixels) taller than its
  // least, and shows the first chain. app_path: the program's folder, where the chains'
  // shortcuts point.
  ChainEditorPage(Platform& platform, const std::string& app_path, Chains& chains, Form& window, Control& page,
                  int extra_height,
                  LibraryTabHost& host);
  // The scripts a step can play, as the script list has them.
  void show_scripts_to_add(const std::vector<std::string>& names);
  // The chains' steps changed under the page; keep_step: the selected step stays selected.
  void steps_changed(bool keep_step);

  Control* ComboBox_chain = nullptr;
  Control* ListView_chain = nullptr;
  Control* ComboBox_addjb = nullptr;
  Control* Edit_addcount = nullptr;
  Control* Edit_stepcount = nullptr;

 private:
  void build(Control& page, int extra_height);
  void refuse(const std::string& text);
  void show_chains(int select);
  void show_steps(int select);
  // The selected chain's index, or nothing.
  std::optional<size_t> selected_chain();
  // The same, or nothing after telling the user to choose one.
  std::optional<size_t> chosen_chain();
  // The selected chain's and step's indices, or nothing after telling the user to select a step.
  struct StepAt {
    size_t chain, step;
  };
  std::optional<StepAt> chosen_step();
  void sbu_newchainClick();
  void sbu_renamechainClick();
  void sbu_delchainClick();
  void sbu_playchainClick();
  void sbu_addstepClick();
  void sbu_removestepClick();
  void move_step(int by);
  void sbu_setcountClick();
  void sbu_chainshortcutClick();

  Platform& platform_;
  std::string app_path_;
  Chains& chains_;
  Form& window_;
  LibraryTabHost& host_;
};

}  // namespace qzr
