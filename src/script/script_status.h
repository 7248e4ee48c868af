#pragma once
// Where the current script is shown: its name and its frame count, in the status line.
#include <cstdint>
#include <string>

namespace qzr {

class ScriptStatusView {
 public:
  virtual void show_script_name(const std::string& name) = 0;
  virtual void show_frame_count(int32_t frames) = 0;

 protected:
  ~ScriptStatusView() = default;
};

}  // namespace qzr
