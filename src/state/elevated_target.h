#pragma once
// Whether the window a run clicks into runs elevated: Windows drops the input synthesized for
// a window of a higher integrity level without an error, so the run would click into nothing.
// Looked up when the window under the point changes; said once per run and window; the run
// goes on.
#include <cstdint>
#include <vector>

#include "platform/desktop.h"

namespace qzr {

class Messages;

inline constexpr const char* kElevatedTargetText =
    "目标窗口以管理员身份运行，点击无效；请以管理员身份运行本程序";

class ElevatedTargetCheck {
 public:
  explicit ElevatedTargetCheck(Desktop& desktop) : desktop_(desktop) {}

  // A run begins: every window may be named again.
  void start_run();
  // The run sends input at p next.
  void look_at(Point p, Messages& messages);

 private:
  Desktop& desktop_;
  uintptr_t last_window_ = 0;
  bool looked_ = false;
  std::vector<uintptr_t> named_;
};

}  // namespace qzr
