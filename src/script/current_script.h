#pragma once
// The current script: the one the play hotkey plays, a named script of jb_rec or the scratch
// recording. Its name is written here alone; each verb shows on the status line what the
// program shows at that moment, through the status view its caller speaks through.
#include <string>

namespace qzr {

class Platform;
class ScriptStatusView;
struct ProgramState;

class CurrentScript {
 public:
  CurrentScript(Platform& platform, const ProgramState& state) : platform_(platform), state_(state) {}

  // Empty for the scratch recording.
  const std::string& name() const { return name_; }
  // The name as the status line shows it: the scratch recording's is jb_rec.
  std::string shown_name() const;
  // The status line shows it again (after a chain showed the scripts it played): its name and
  // its frame count as the file gives it now.
  void show(ScriptStatusView& status) const;

  // The script becomes current, an empty name the scratch recording: the status line shows its
  // name and its frame count (0 for a file that is gone or gives none).
  void make_current(const std::string& name, ScriptStatusView& status);
  // A recording starts: the scratch becomes current. The status line is left alone, as it is
  // while the recording runs.
  void forget() { name_.clear(); }
  // The current script's file has the name `to` now: the status line shows it; its frames are
  // the same.
  void renamed(const std::string& to, ScriptStatusView& status);

 private:
  Platform& platform_;
  const ProgramState& state_;
  std::string name_;
};

}  // namespace qzr
