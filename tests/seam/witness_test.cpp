// The input witness on the real backend: raw input sees the buttons and keys that SendInput
// synthesizes, while a window of the program's own has the focus or not.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "platform/win32/win32_platform.h"
#include "seam_support.h"

namespace qzr::seam {
namespace {

// The system reads data only with the wheel and X button flags. dx and dy stay zero, so a plain
// MOUSEEVENTF_MOVE is a relative move by nothing.
INPUT mouse(DWORD flags, DWORD data = 0) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  in.mi.mouseData = data;
  return in;
}

INPUT key(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return in;
}

TEST(InputWitness, SeesEverySynthesizedButtonAndKeyInItsOrder) {
  win32::Win32Platform platform;
  // Visible, unlike the default style, so that it can take the focus and the synthesized clicks.
  CountingWindow window(0, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  SetForegroundWindow(window.hwnd());
  RECT r;
  GetWindowRect(window.hwnd(), &r);
  // The clicks carry no position and land where the pointer is: for a window from (100,100) to
  // (420,300) that is (260,200).
  SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);

  // Declared before witness and so destroyed after it, since the callback appends through a
  // reference.
  std::vector<WitnessedInput> seen;
  auto witness = platform.desktop().watch_input([&](const WitnessedInput& input) { seen.push_back(input); });
  ASSERT_TRUE(witness);
  std::vector<INPUT> inputs = {mouse(MOUSEEVENTF_LEFTDOWN),    mouse(MOUSEEVENTF_LEFTUP),
                               mouse(MOUSEEVENTF_RIGHTDOWN),   mouse(MOUSEEVENTF_RIGHTUP),
                               mouse(MOUSEEVENTF_MIDDLEDOWN),  mouse(MOUSEEVENTF_MIDDLEUP),
                               mouse(MOUSEEVENTF_XDOWN, XBUTTON2), mouse(MOUSEEVENTF_XUP, XBUTTON2),
                               mouse(MOUSEEVENTF_MOVE),        mouse(MOUSEEVENTF_WHEEL, WHEEL_DELTA),
                               key('A', false),                key('A', true)};
  // One call keeps the events in sequence, with no other input in between.
  ASSERT_EQ(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size());
  using K = WitnessedInput::Kind;
  // Twelve inputs give ten entries: the move and the wheel leave none. Left is 0, right 1, middle
  // 2 and XBUTTON2 4; keys carry 0, whichever key it was.
  const std::vector<WitnessedInput> expected = {{K::ButtonDown, 0}, {K::ButtonUp, 0}, {K::ButtonDown, 1},
                                                {K::ButtonUp, 1},   {K::ButtonDown, 2}, {K::ButtonUp, 2},
                                                {K::ButtonDown, 4}, {K::ButtonUp, 4},   {K::KeyDown, 0},
                                                {K::KeyUp, 0}};
  // At least as many, not exactly, so that a surplus entry ends the wait and fails the comparison
  // below.
  EXPECT_TRUE(delay_until(platform.clock(), platform.pump(), [&] { return seen.size() >= expected.size(); }))
      << seen.size() << " seen";
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace qzr::seam
