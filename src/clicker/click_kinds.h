#pragma once
// The clicker's choices, in the order of their lists: the click kinds with the button and the
// presses of one click, and the interval units with their milliseconds. The lists show the
// labels; the clicker goes by the chosen index.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop.h"

namespace qzr {

// A kind is one button pressed a number of times in a row: each press its down, then its up.
struct ClickKind {
  const char* label;
  uint32_t down;
  uint32_t up;
  int presses;
};
inline constexpr ClickKind kClickKinds[] = {
    {"单击鼠标左键", kLeftDown, kLeftUp, 1},
    {"双击鼠标左键", kLeftDown, kLeftUp, 2},
    {"单击鼠标右键", kRightDown, kRightUp, 1},
    {"双击鼠标右键", kRightDown, kRightUp, 2},
    {"单击鼠标中键", kMiddleDown, kMiddleUp, 1},
    {"双击鼠标中键", kMiddleDown, kMiddleUp, 2},
    {"三击鼠标左键", kLeftDown, kLeftUp, 3},
};

struct IntervalUnit {
  const char* label;
  int32_t ms;
};
inline constexpr IntervalUnit kIntervalUnits[] = {{"毫秒", 1}, {"秒", 1000}, {"分", 60000}};

// A table's labels, for its list.
template <typename Choice, size_t N>
std::vector<std::string> labels_of(const Choice (&choices)[N]) {
  std::vector<std::string> labels;
  for (const Choice& c : choices) labels.emplace_back(c.label);
  return labels;
}

}  // namespace qzr
