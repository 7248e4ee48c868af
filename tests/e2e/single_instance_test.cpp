// A second start of the program while a copy runs shows a message and opens nothing.
#include <gtest/gtest.h>

#include "driver/qzr_process.h"
#include "driver/tray.h"
#include "driver/windows_of.h"

namespace qzr::e2e {
namespace {

// The parameter is true when the first copy is minimized to the tray before the second start,
// false when its window stays shown.
class SingleInstance : public testing::TestWithParam<bool> {};

TEST_P(SingleInstance, SecondStartShowsTheMessageAndOpensNoWindow) {
  const bool first_in_tray = GetParam();
  QzrProcess first;
  ASSERT_TRUE(first.wait_ready()) << first.state();
  HWND window = first.main_window();
  if (first_in_tray) {
    first.minimize();
    // The first copy hides its window in its own time; without this wait the second start could
    // still meet a visible one.
    ASSERT_TRUE(wait_until([&] { return !IsWindowVisible(window); }));
  }

  ChildProcess second(first.program(), first.folder());
  auto box = wait_message_box(second.pid());
  ASSERT_TRUE(box) << "no message from the second start";
  EXPECT_EQ(box->text, "该程序已经有一个在运行中！");
  EXPECT_EQ(box->caption, "提醒！");
  EXPECT_TRUE(box->has_button(IDOK));
  EXPECT_FALSE(box->has_button(IDCANCEL));
  EXPECT_EQ(GetWindow(box->window, GW_OWNER), nullptr) << "the message has no owner window";
  // Looked at while the box is still open, so a main form made before the message would show up
  // here.
  EXPECT_TRUE(top_level_windows(second.pid(), L"TForm_mainb").empty());

  box->answer(IDOK);
  ASSERT_TRUE(second.wait_exit()) << "the second start goes on after its message";
  // The search is not limited to the second process here: the one form found must be the first
  // copy's.
  EXPECT_EQ(top_level_windows(0, L"TForm_mainb"), std::vector<HWND>{window});
  EXPECT_TRUE(first.alive());
  // The second start neither brings a hidden first window back nor hides a shown one: in the tray
  // case both sides are false.
  EXPECT_EQ(IsWindowVisible(window) != FALSE, !first_in_tray);
  EXPECT_TRUE(tray_icon_registered(window, kTrayIconId));
}

INSTANTIATE_TEST_SUITE_P(FirstCopy, SingleInstance, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "InTray" : "Shown"; });

}  // namespace
}  // namespace qzr::e2e
