#pragma once
// The simple auto-clicker: one kind of click at an interval until the stop hotkey or until its
// count of cycles is done; the interval may be spread at random, the point offset at random
// and each press held.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "clicker/click_fields.h"
#include "core/random.h"
#include "platform/desktop.h"

namespace qzr {

class ClickRate;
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
  virtual std::string field_text(ClickField field) = 0;
  // A value beyond its field's range, narrowed, back into the field.
  virtual void show_field(ClickField field, const std::string& text) = 0;
  // The run's cycles so far and their measured rate (click_rate.h).
  virtual void show_clicks(int64_t clicks, double per_second) = 0;
  // The next click goes to p (the fixed point, the offset point or where the pointer is).
  virtual void before_click(Point) {}

 protected:
  ~ClickerView() = default;
};

// The button events of a click kind, its presses each down then up; none for an index outside
// the kinds.
std::vector<uint32_t> click_events(int kind);

// The interval in milliseconds from the unit and the number text; an index outside the units
// counts milliseconds. The number goes through the integer conversion (its error included); a
// product beyond 32 bits is clamped.
int32_t click_interval_ms(int unit, const std::string& number);

// The four fields for a cycle at this interval: each read (AppError with bad_field_message for
// a text that is no whole number or is negative) and narrowed to its range, the narrowed value
// shown back in its field.
ClickSettings read_click_settings(ClickerView& view, int32_t interval_ms, const ScreenRect& screen);

// The clicker: owns whether a click run goes on, where fixed-position clicks go, and what a
// cycle has pressed or moved and not yet put back.
class Clicker {
 public:
  // The label follows a run at most this often, and once more when it ends.
  static constexpr double kShowEveryMs = 250;

  explicit Clicker(Platform& platform);

  // The click run (murun), inside the start hotkey's handler until the stop or its count: every
  // cycle reads the kind, the interval, the box and the fields from the view. However it ends
  // (the stop's silent abort, its count, a bad field), it ends stopped, with no button left
  // down. A run started inside another (a second start key in a wait) takes the label and the
  // count over; once it ends, by a stop, its count or an error, the runs around it end too.
  void run(ClickerView& view);
  // Ends the run at once, also in the middle of its wait or of a press held down.
  void stop() { clicking_ = false; }
  bool clicking() const { return clicking_; }
  // The cycles the innermost run has made so far; 0 when none runs.
  int64_t clicks() const;
  // Where fixed-position clicks go from now on.
  void take_fixed_position(Point at) { fixed_at_ = at; }
  Point fixed_position() const { return fixed_at_; }

 private:
  void murun(ClickerView& view, ClickRate& rate);
  // Makes one cycle's presses at `at` (nothing: where the pointer is), each held hold ms.
  void press(int kind, const std::optional<Point>& at, int32_t hold);
  // Sends the up of a press held down and puts back a pointer moved for an offset.
  void put_back();
  // Waits like delay but handles the pending messages at least once, also for a zero or
  // negative wait, and ends the click run with the silent abort once stopped. The wait counts
  // from from_ms (Clock::now_ms).
  void delay_click(double ms, double from_ms);

  Platform& platform_;
  Random random_;
  bool clicking_ = false;
  Point fixed_at_{0, 0};
  // A press down whose up is due, and where the pointer goes back after an offset cycle.
  std::optional<std::pair<uint32_t, std::optional<Point>>> held_;
  std::optional<Point> return_to_;
  // Runs started so far: the latest shows its end on the label.
  int64_t runs_ = 0;
  // The innermost run's count, while one runs.
  const ClickRate* rate_ = nullptr;
};

}  // namespace qzr
