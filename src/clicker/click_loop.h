#pragma once
// The simple auto-clicker: one kind of click at a fixed interval until the stop hotkey.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop.h"

namespace qzr {

class Platform;

// What the click loop asks of the main window: the first tab's controls, read every cycle.
class ClickerView {
 public:
  // Indices into kClickKinds and kIntervalUnits (click_kinds.h); -1 while none is chosen.
  virtual int click_kind() = 0;
  virtual int interval_unit() = 0;
  virtual std::string interval_text() = 0;
  // The fixed-position box: clicks go to the position taken at the start.
  virtual bool fixed_position() = 0;
  // The next click goes to p (the fixed point or where the pointer is).
  virtual void before_click(Point) {}

 protected:
  ~ClickerView() = default;
};

// The button events of a click kind; none for an index outside the kinds.
std::vector<uint32_t> click_events(int kind);

// The interval in milliseconds from the unit and the number text; an index outside the units
// counts milliseconds. The number goes through the integer conversion (its error included); a
// product beyond 32 bits is clamped.
int32_t click_interval_ms(int unit, const std::string& number);

// The clicker: owns whether a click run goes on and where fixed-position clicks go.
class Clicker {
 public:
  explicit Clicker(Platform& platform) : platform_(platform) {}

  // The click run (murun), inside the start hotkey's handler until the stop: every cycle reads
  // the kind, the interval and the box from the view. However it ends (the stop's silent abort,
  // a conversion error), it ends stopped.
  void run(ClickerView& view);
  // Ends the run at once, also in the middle of its wait.
  void stop() { clicking_ = false; }
  bool clicking() const { return clicking_; }
  // Where fixed-position clicks go from now on.
  void take_fixed_position(Point at) { fixed_at_ = at; }
  Point fixed_position() const { return fixed_at_; }

 private:
  void murun(ClickerView& view);
  // Waits like delay but handles the pending messages at least once, also for a zero or
  // negative wait, and ends the click run with the silent abort once stopped. The wait counts
  // from from_ms (Clock::now_ms).
  void delay_click(int32_t ms, double from_ms);

  Platform& platform_;
  bool clicking_ = false;
  Point fixed_at_{0, 0};
};

}  // namespace qzr
