#pragma once
// What the library's pages ask of the main window.
#include <string>
#include <vector>

#include "platform/ui.h"
#include "script/playback.h"

namespace qzr {

class LibraryTabHost {
 public:
  // Makes the script current, as loading it would, and plays it as the play hotkey does.
  virtual void play_script(const std::string& name) = 0;
  // "连续播放": the chain as one playback, if the rules allow it.
  virtual void play_chain(const std::vector<ChainStep>& steps) = 0;
  // A recording, playback or click run is under way: the tab's timers then read no files, so
  // that they never hold up a frame or a click.
  virtual bool activity_running() = 0;
  // The count fields of the chains' page are the main window's count fields: its key filter,
  // and an emptied field gets "1" back.
  virtual void count_key_press(KeyPressEvent& event) = 0;
  virtual void count_changed(Control& field) = 0;

 protected:
  ~LibraryTabHost() = default;
};

}  // namespace qzr
