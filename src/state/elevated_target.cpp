/*
 * Compares each point's window with the previous one, so the integrity lookup runs only when the
 * window changes.
 */
#include "state/elevated_target.h"

#include <algorithm>

#include "state/messages.h"

namespace qzr {

void ElevatedTargetCheck::start_run() {
  looked_ = false;
  last_window_ = 0;
  named_.clear();
}

void ElevatedTargetCheck::look_at(Point p, Messages& messages) {
  const uintptr_t window = desktop_.window_at(p);
  if (looked_ && window == last_window_) return;
  looked_ = true;
  last_window_ = window;
  if (window == 0 || std::find(named_.begin(), named_.end(), window) != named_.end()) return;
  // A window that does not run higher is not remembered, so coming back to it asks again.
  if (!desktop_.runs_higher(window)) return;
  named_.push_back(window);
  messages.say(kElevatedTargetText);
}

}  // namespace qzr
