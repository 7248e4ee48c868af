// Synthesized buttons: a plain one lands wherever the pointer is; one that carries a placement
// lands at that place even when the pointer has been put somewhere else since, as Wine does for
// a moment after SetCursorPos.
#include <gtest/gtest.h>

#include <cstdio>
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

// Right after SetCursorPos, Wine may report the point the pointer left for a while, and on a
// loaded machine it can take the pointer back for good: placed again until it rests there, by
// turns with SetCursorPos and with an injected move (which reaches the X server's pointer by
// another way). `seen` receives where the pointer was last reported.
bool place(POINT p, POINT* seen) {
  const ULONGLONG until = GetTickCount64() + 30000;
  for (int attempt = 0; GetTickCount64() < until; ++attempt) {
    if (attempt % 2 == 0) {
      SetCursorPos(p.x, p.y);
    } else {
      // Absolute input is in 1/65536 of the screen, rounded down to a pixel: rounded up here.
      const long w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
      INPUT in{};
      in.type = INPUT_MOUSE;
      in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
      in.mi.dx = (p.x * 65536 + w - 1) / w;
      in.mi.dy = (p.y * 65536 + h - 1) / h;
      SendInput(1, &in, sizeof in);
    }
    const ULONGLONG give_up = GetTickCount64() + 2000;
    ULONGLONG since = GetTickCount64();
    while (GetTickCount64() < give_up) {
      GetCursorPos(seen);
      if (seen->x != p.x || seen->y != p.y) since = GetTickCount64();
      else if (GetTickCount64() - since >= 300) return true;
      Sleep(10);
    }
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

// A click of this test's own, without a placement.
void plain_click(DWORD down, DWORD up) {
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = down;
  in[1].mi.dwFlags = up;
  SendInput(2, in, sizeof(INPUT));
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

  // A plain button lands where the pointer is. Under Wine's virtual desktop a plain button
  // can land at the point the pointer was before the last placement even once it reports the
  // new one, so a plain right click of this test's own, sent right before and right after,
  // shows where the system puts plain buttons: the program's must land where both did. A try
  // whose two probes disagree proves the pointer moved meanwhile, and only then is it made again.
  bool judged = false;
  for (int attempt = 1; attempt <= 5 && !judged; ++attempt) {
    target.clear();
    POINT seen{};
    ASSERT_TRUE(place(elsewhere, &seen)) << "the pointer does not stay where it was put: it shows at " << seen.x
                                         << "," << seen.y;
    plain_click(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    desktop.mouse_button(MOUSEEVENTF_LEFTDOWN);
    desktop.mouse_button(MOUSEEVENTF_LEFTUP);
    plain_click(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    ASSERT_TRUE(wait_buttons(target, 6));
    const auto points = button_points(target);
    if (points[0] != points[4] || points[0] != xy(elsewhere)) {
      std::printf("attempt %d: the probes landed at %ld,%ld and %ld,%ld; placing again\n", attempt,
                  static_cast<long>(points[0].first), static_cast<long>(points[0].second),
                  static_cast<long>(points[4].first), static_cast<long>(points[4].second));
      continue;
    }
    judged = true;
    EXPECT_EQ(points[2], xy(elsewhere)) << "the plain button did not land at the pointer";
    EXPECT_EQ(points[3], xy(elsewhere)) << "the plain button did not land at the pointer";
  }
  // A plain button that carries a placement moves the pointer between the probes every time.
  EXPECT_TRUE(judged) << "in every try the pointer left its place between the probes";
}

}  // namespace
}  // namespace qzr::seam
