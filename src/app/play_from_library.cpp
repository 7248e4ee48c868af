// What the library's tab plays: a script (its 播放) and a chain (连续播放), each asking the
// rules as the play hotkey does.
#include "app/main_window.h"
#include "script/script_library.h"
#include "state/remind.h"

namespace qzr {

void TForm_mainb::play_script(const std::string& name) {
  if (auto problem = script_name_problem(name)) {
    remind(platform_.ui(), *problem);
    return;
  }
  current_script_.make_current(name, *recording_display_);
  if (carry_out(Ask::Play)) playback_.repeat(*playback_fields_, current_script_);
}

void TForm_mainb::play_chain(const std::vector<ChainStep>& steps) {
  if (!carry_out(Ask::PlayChain)) return;
  chain_progress_->begin();
  playback_.chain(*chain_progress_, steps);
}

}  // namespace qzr
