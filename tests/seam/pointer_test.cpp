// Synthesized buttons: a plain one lands wherever the pointer is; one that carries a placement
// lands at that place even when the pointer has been put somewhere else since, as Wine does for
// a moment after SetCursorPos.
#include <gtest/gtest.h>

#include <optional>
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

// Right after SetCursorPos, Wine may report the point the pointer left for a while.
bool rests_at(POINT p) {
  const ULONGLONG until = GetTickCount64() + 10000;
  ULONGLONG since = GetTickCount64();
  while (GetTickCount64() < until) {
    POINT now{};
    GetCursorPos(&now);
    if (now.x != p.x || now.y != p.y) since = GetTickCount64();
    else if (GetTickCount64() - since >= 300) return true;
    Sleep(10);
  }
  return false;
}

bool wait_buttons(const TargetWindow& target, size_t n) {
  const ULONGLONG until = GetTickCount64() + 10000;
  while (target.button_count() < n) {
    if (GetTickCount64() > until) return false;
    Sleep(10);
  }
  return true;
}

TEST(Pointer, AButtonAtAPlacementLandsThereWhereAPlainButtonFollowsThePointer) {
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

  // A plain button lands where the pointer is when the system takes it: at the point of the
  // window's last move before it, or where the system has the pointer right after it. (Where
  // that is, a loaded Wine decides: the place asked for, or the one it left; it can take the
  // pointer back to the placement without a move reaching the window first, and did so once in
  // a stress run.)
  SetCursorPos(elsewhere.x, elsewhere.y);
  rests_at(elsewhere);
  desktop.mouse_button(MOUSEEVENTF_RIGHTDOWN);
  ASSERT_TRUE(wait_buttons(target, 3));
  POINT now{};
  GetCursorPos(&now);
  const auto press = target.buttons()[2];
  std::optional<e2e::Xy> last_move;
  for (const auto& m : target.moves())
    if (m.qpc <= press.qpc) last_move = xy(m.at);
  ASSERT_TRUE(last_move) << "no move reached the window";
  EXPECT_TRUE(xy(press.at) == *last_move || xy(press.at) == xy(now))
      << "at " << press.at.x << "," << press.at.y << "; the last move " << last_move->first << ","
      << last_move->second << ", the pointer " << now.x << "," << now.y;
  desktop.mouse_button(MOUSEEVENTF_RIGHTUP);
}

}  // namespace
}  // namespace qzr::seam
