#pragma once
// The clicker's choices, in the order of their lists: the click kinds with the button events of
// one click, and the interval units with their milliseconds. The lists show the labels; the
// clicker goes by the chosen index.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop.h"

namespace qzr {

struct ClickKind {
  const char* label;
  uint32_t events[4];
  int count;
};
inline constexpr ClickKind kClickKinds[] = {
    {"单击鼠标左键", {kLeftDown, kLeftUp}, 2},
    {"双击鼠标左键", {kLeftDown, kLeftUp, kLeftDown, kLeftUp}, 4},
    {"单击鼠标右键", {kRightDown, kRightUp}, 2},
    {"双击鼠标右键", {kRightDown, kRightUp, kRightDown, kRightUp}, 4},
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
