#pragma once
// Whether the recording's hooks still report what the system delivers. Windows removes a
// low-level hook without notice when its callback once takes too long; the recording then goes
// on with positions only. Each button and key event the witness saw (raw input) must be matched
// by one the hooks reported within kGraceMs, in either order, since the two come by different
// paths. A witnessed event left unmatched longer means a hook was dropped.
#include <cstdint>
#include <deque>
#include <optional>

#include "platform/desktop.h"

namespace qzr {

class HookWatch {
 public:
  static constexpr double kGraceMs = 1000;

  // frame: the recording's frame the event went to, for naming the moment of a drop.
  void witnessed(const WitnessedInput& input, double now_ms, int32_t frame = 0);
  void reported(const WitnessedInput& input, double now_ms);
  // The frame of the first witnessed event that has waited longer than kGraceMs for its
  // report; nothing while none has. What was pending is forgotten then, so that one drop is
  // named once.
  std::optional<int32_t> dropped(double now_ms);
  void reset();
  int64_t witnessed_count() const { return witnessed_count_; }

 private:
  struct Pending {
    WitnessedInput input;
    double at = 0;
    int32_t frame = 0;
  };
  // Takes the oldest pending event equal to input from queue; false when there is none.
  static bool take(std::deque<Pending>& queue, const WitnessedInput& input);

  std::deque<Pending> witnessed_;  // seen, not yet reported
  std::deque<Pending> reported_;   // reported, not yet seen
  int64_t witnessed_count_ = 0;
};

}  // namespace qzr
