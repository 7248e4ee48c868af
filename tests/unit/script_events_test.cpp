// The text of a frame's ev key: every event writes and reads back as itself, and a text we did
// not write either reads as a whole without what cannot be played, or not at all.
#include <gtest/gtest.h>

#include "script/script_events.h"

namespace qzr::testing {
namespace {

using K = ScriptEventKind;
using B = ScriptButton;

ScriptEvent button(K kind, B b, int x, int y) { return {.kind = kind, .button = b, .at = {x, y}}; }
ScriptEvent wheel(K kind, int delta, int x, int y) { return {.kind = kind, .at = {x, y}, .delta = delta}; }
ScriptEvent key(K kind, int vk, int scan, bool extended = false) {
  return {.kind = kind, .vk = vk, .scan = scan, .extended = extended};
}

TEST(ScriptEvents, EveryKindWritesItsTokenAndReadsBack) {
  const std::pair<ScriptEvent, const char*> cases[] = {
      {button(K::ButtonDown, B::Left, 640, 400), "Ld640,400"},
      {button(K::ButtonUp, B::Right, -1920, -5), "Ru-1920,-5"},
      {button(K::ButtonDown, B::Middle, 0, 0), "Md0,0"},
      {button(K::ButtonUp, B::X1, 1, 2), "Xu1,2"},
      {button(K::ButtonDown, B::X2, 3, 4), "Yd3,4"},
      {wheel(K::Wheel, -360, 10, 20), "V-360,10,20"},
      {wheel(K::HorizontalWheel, 120, -10, 20), "H120,-10,20"},
      {key(K::KeyDown, 65, 30), "Kd65,30"},
      {key(K::KeyUp, 39, 77, true), "Ku39,77e"},
      {button(K::ButtonDown, B::Left, INT32_MIN, INT32_MAX), "Ld-2147483648,2147483647"},
  };
  std::vector<ScriptEvent> all;
  std::string joined;
  for (const auto& [event, text] : cases) {
    EXPECT_EQ(events_text({event}), text);
    EXPECT_EQ(parse_events(text), std::vector<ScriptEvent>{event}) << text;
    all.push_back(event);
    joined += (joined.empty() ? "" : " ") + std::string(text);
  }
  // A frame's events keep their order.
  EXPECT_EQ(events_text(all), joined);
  EXPECT_EQ(parse_events(joined), all);
  EXPECT_EQ(parse_events(""), std::vector<ScriptEvent>{});
}

TEST(ScriptEvents, WhatCannotBePlayedIsLeftOutAndATextWeDidNotWriteReadsAsNothing) {
  const std::vector<ScriptEvent> left_down{button(K::ButtonDown, B::Left, 1, 2)};
  const std::pair<const char*, std::optional<std::vector<ScriptEvent>>> cases[] = {
      // Read, with the unplayable event left out.
      {"Kd0,30 Ld1,2", left_down},
      {"Kd255,30 Ld1,2", left_down},
      {"Kd65,65536 Ld1,2", left_down},
      {"V32768,0,0 Ld1,2", left_down},
      {"H-32768,0,0 Ld1,2", left_down},
      {"Qd5,5 Ld1,2", left_down},
      {"Ld1,2 Ld2147483648,0", left_down},
      {"V32767,0,0", std::vector<ScriptEvent>{wheel(K::Wheel, 32767, 0, 0)}},
      // Not read at all: the frame plays its kp.
      {"Ld1", std::nullopt},
      {"Ld1,2,3", std::nullopt},
      {"Lx1,2", std::nullopt},
      {"ld1,2", std::nullopt},
      {"Ld1,2  Lu1,2", std::nullopt},
      {" Ld1,2", std::nullopt},
      {"Ld1,2 ", std::nullopt},
      {"Ld1,2\t", std::nullopt},
      {"Ld+1,2", std::nullopt},
      {"Ld1,-", std::nullopt},
      {"Kd65,30x", std::nullopt},
      {"Ld1,2e", std::nullopt},
      {"V1,2", std::nullopt},
      {"Ld123456789012,0", std::nullopt},
      {"WM_LBUTTONDOWN", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parse_events(text), expected) << text;
}

}  // namespace
}  // namespace qzr::testing
