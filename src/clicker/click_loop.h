#pragma once
// The simple auto-clicker: one kind of click at a fixed interval until the stop hotkey.
#include <cstdint>
#include <string>
#include <vector>

namespace qzr {

class TForm_mainb;

// The button events of a click kind ("单击鼠标左键" ...); none for any other text.
std::vector<uint32_t> click_events(const std::string& kind);

// The interval in milliseconds from the unit text and the number text. The number goes through
// the integer conversion (its error included); a product beyond 32 bits is clamped.
int32_t click_interval_ms(const std::string& unit, const std::string& number);

// Waits like delay but handles the pending messages at least once, also for a zero or negative
// wait, and ends the click run with the silent abort once clicking is false. The wait counts
// from from_ms (Clock::now_ms); without it, from now.
void delay_click(TForm_mainb& main, int32_t ms, double from_ms);
void delay_click(TForm_mainb& main, int32_t ms);

// The click loop; runs while clicking is true, reading the first tab's controls every cycle.
void murun(TForm_mainb& main);

}  // namespace qzr
