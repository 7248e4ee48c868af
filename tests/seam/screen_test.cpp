// A copy of a screen area holds what reading its pixels one by one gives, row by row in the
// system's colour values, and the off-screen value where no monitor is: what the headless
// desktop assumes of copy_screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../e2e/driver/target_window.h"
#include "platform/win32/desktop.h"

namespace qzr::seam {
namespace {

using e2e::TargetWindow;

uint32_t pixel_of(HDC dc, int x, int y) { return GetPixel(dc, x, y); }

// Every pixel of the copy against GetPixel; off the virtual screen against 0xFFFFFFFF.
std::string differences(const ScreenRect& area, const std::vector<uint32_t>& copy) {
  if (copy.size() != static_cast<size_t>(area.width) * static_cast<size_t>(area.height))
    return "the copy holds " + std::to_string(copy.size()) + " pixels";
  const RECT screen{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                    GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                    GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  HDC dc = GetDC(nullptr);
  std::string out;
  int wrong = 0;
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) {
      const POINT p{area.left + x, area.top + y};
      const uint32_t want = PtInRect(&screen, p) ? pixel_of(dc, p.x, p.y) : 0xFFFFFFFF;
      const uint32_t got = copy[static_cast<size_t>(y) * static_cast<size_t>(area.width) + static_cast<size_t>(x)];
      if (got != want && ++wrong <= 5)
        out += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + "): " + std::to_string(got) + " not " +
               std::to_string(want) + "; ";
    }
  }
  ReleaseDC(nullptr, dc);
  if (wrong > 5) out += std::to_string(wrong) + " in all";
  return out;
}

// Three targets side by side and one below: red, blue to its right, green below it.
class ScreenCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    HDC dc = GetDC(nullptr);
    const ULONGLONG until = GetTickCount64() + 10000;
    while (!(pixel_of(dc, 220, 170) == RGB(255, 0, 0) && pixel_of(dc, 260, 170) == RGB(0, 0, 255) &&
             pixel_of(dc, 220, 210) == RGB(0, 255, 0)) &&
           GetTickCount64() < until)
      Sleep(10);
    ReleaseDC(nullptr, dc);
  }

  TargetWindow red_{{{200, 150, 240, 190}, RGB(255, 0, 0)}};
  TargetWindow blue_{{{240, 150, 280, 190}, RGB(0, 0, 255)}};
  TargetWindow green_{{{200, 190, 240, 230}, RGB(0, 255, 0)}};
  win32::Win32Desktop desktop_;
  std::vector<uint32_t> copy_;
};

TEST_F(ScreenCopy, AnAreaReadsAsItsPixelsOneByOneInTheirOrder) {
  const ScreenRect area{190, 140, 100, 100};
  desktop_.copy_screen(area, copy_);
  EXPECT_EQ(differences(area, copy_), "");
  // Row by row from the top-left corner, in the system's colour values.
  auto at = [&](int x, int y) { return copy_[static_cast<size_t>(y - area.top) * 100 + static_cast<size_t>(x - area.left)]; };
  EXPECT_EQ(at(200, 150), 0x0000FFu);
  EXPECT_EQ(at(279, 150), 0xFF0000u);
  EXPECT_EQ(at(200, 229), 0x00FF00u);
}

TEST_F(ScreenCopy, AreasOfEverySizeInOneHoldAndThePartsOffTheScreen) {
  const ScreenRect screen = desktop_.virtual_screen();
  EXPECT_EQ(screen, (ScreenRect{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                                GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)}));
  const int right = screen.left + screen.width, bottom = screen.top + screen.height;
  // A small area, a larger one, then small ones again: the bitmap kept by the hold is wider
  // than what they need.
  const ScreenRect areas[] = {
      {230, 180, 20, 20},
      {195, 145, 90, 90},
      {239, 189, 2, 2},
      {219, 169, 1, 1},
      {screen.left - 5, screen.top - 5, 10, 10},
      {right - 5, bottom - 5, 10, 10},
      {right + 10, screen.top, 4, 4},
  };
  for (bool held : {false, true}) {
    std::unique_ptr<ScreenHold> hold = held ? desktop_.hold_screen() : nullptr;
    for (const ScreenRect& a : areas) {
      desktop_.copy_screen(a, copy_);
      EXPECT_EQ(differences(a, copy_), "") << a.left << "," << a.top << " " << a.width << "x" << a.height
                                           << (held ? ", held" : "");
    }
  }
  desktop_.copy_screen({200, 200, 0, 5}, copy_);
  EXPECT_TRUE(copy_.empty());
}

}  // namespace
}  // namespace qzr::seam
