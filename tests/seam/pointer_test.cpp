// Synthesized buttons that carry a placement land at that place even when the pointer has been
// put somewhere else since, as Wine does for a moment after SetCursorPos. That a plain button
// lands where the pointer is, the clicker's end-to-end tests show: under Wine's virtual desktop
// the pointer cannot be held still long enough here to judge it on its own.
#include <gtest/gtest.h>

#include <vector>

#include "../e2e/driver/target_window.h"
#include "platform/win32/desktop.h"

namespace qzr::seam {
namespace {

using e2e::TargetWindow;
using e2e::xy;

std::vector<e2e::Xy> button_points(const TargetWindow& target) {
  std::vector<e2e::Xy> points;
  for (const auto& e : target.buttons()) points.push_back(xy(e.at));
  return points;
}

bool wait_buttons(const TargetWindow& target, size_t n) {
  const ULONGLONG until = GetTickCount64() + 10000;
  while (target.button_count() < n) {
    if (GetTickCount64() > until) return false;
    Sleep(10);
  }
  return true;
}

TEST(Pointer, AButtonAtAPlacementLandsThereWhereverThePointerIs) {
  TargetWindow target;
  win32::Win32Desktop desktop;
  const POINT placed = target.point(100, 80), elsewhere = target.point(260, 200);

  // The pointer is somewhere else than the program put it, as after Wine put it back.
  desktop.set_cursor_pos({placed.x, placed.y});
  SetCursorPos(elsewhere.x, elsewhere.y);
  desktop.mouse_button_at({placed.x, placed.y}, MOUSEEVENTF_LEFTDOWN);
  desktop.mouse_button_at({placed.x, placed.y}, MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(wait_buttons(target, 2));
  EXPECT_EQ(button_points(target), (std::vector<e2e::Xy>{xy(placed), xy(placed)}));
}

// The clicker keeps an offset click on the virtual screen by its rectangle: its last column and
// row, left + width - 1 and top + height - 1, still take a click.
TEST(Pointer, TheVirtualScreensLastColumnAndRowTakeAClick) {
  win32::Win32Desktop desktop;
  const ScreenRect screen = desktop.virtual_screen();
  const int right = screen.left + screen.width, bottom = screen.top + screen.height;
  ASSERT_GT(screen.width, 100);
  ASSERT_GT(screen.height, 100);
  TargetWindow target({.bounds = {right - 100, bottom - 100, right, bottom}});
  const Point corner{right - 1, bottom - 1};
  desktop.set_cursor_pos(corner);
  desktop.mouse_button_at(corner, MOUSEEVENTF_LEFTDOWN);
  desktop.mouse_button_at(corner, MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(wait_buttons(target, 2));
  EXPECT_EQ(button_points(target), (std::vector<e2e::Xy>{{corner.x, corner.y}, {corner.x, corner.y}}));
}

}  // namespace
}  // namespace qzr::seam
