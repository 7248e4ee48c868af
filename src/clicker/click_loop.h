#pragma once
// The simple auto-clicker: one kind of click at a fixed interval until the stop hotkey.
#include <cstdint>
#include <string>
#include <vector>

namespace qzr {

class Platform;
struct ProgramState;

// What the click loop asks of the main window: the first tab's controls, read every cycle.
class ClickerView {
 public:
  virtual std::string click_kind() = 0;
  virtual std::string interval_unit() = 0;
  virtual std::string interval_text() = 0;
  // The fixed-position box: clicks go to the position taken at the start.
  virtual bool fixed_position() = 0;

 protected:
  ~ClickerView() = default;
};

// The button events of a click kind ("单击鼠标左键" ...); none for any other text.
std::vector<uint32_t> click_events(const std::string& kind);

// The interval in milliseconds from the unit text and the number text. The number goes through
// the integer conversion (its error included); a product beyond 32 bits is clamped.
int32_t click_interval_ms(const std::string& unit, const std::string& number);

// Waits like delay but handles the pending messages at least once, also for a zero or negative
// wait, and ends the click run with the silent abort once clicking is false. The wait counts
// from from_ms (Clock::now_ms); without it, from now.
void delay_click(Platform& platform, const ProgramState& state, int32_t ms, double from_ms);
void delay_click(Platform& platform, const ProgramState& state, int32_t ms);

// The click loop; runs while clicking is true.
void murun(Platform& platform, const ProgramState& state, ClickerView& view);

}  // namespace qzr
