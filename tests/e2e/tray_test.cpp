// The notification-area icon: its tip, its menu, the double-click, and minimizing to it.
#include <gtest/gtest.h>

#include "driver/input.h"
#include "driver/qzr_process.h"
#include "driver/tray.h"
#include "driver/windows_of.h"

namespace qzr::e2e {
namespace {

const std::string kTip = "欢迎使用墨穗鼠标自动点击器";
constexpr int kMenuItems = 2;  // "显示枫铃按键", "退出"
constexpr int kShowItem = 0, kExitItem = 1;
// The menu opens at the pointer; the shell may shift it to keep it on the screen.
constexpr int kNearPointer = 32;

bool shown(HWND window) { return IsWindowVisible(window) && !IsIconic(window); }

// Minimizes the program into the notification area and checks that it left the taskbar.
void minimize_to_tray(QzrProcess& qzr) {
  HWND window = qzr.main_window();
  ASSERT_TRUE(wait_until([&] { return taskbar_button_shown(qzr.pid()); }))
      << "no taskbar button while shown";
  qzr.minimize();
  ASSERT_TRUE(wait_until([&] { return !IsWindowVisible(window); })) << "minimize keeps the window";
  EXPECT_TRUE(wait_until([&] { return !taskbar_button_shown(qzr.pid()); }))
      << "the taskbar button stays while in the tray";
}

TEST(Tray, MenuShowBringsTheMinimizedWindowBack) {
  QzrProcess qzr;
  ASSERT_TRUE(qzr.wait_ready()) << qzr.state();
  HWND window = qzr.main_window();
  ASSERT_NO_FATAL_FAILURE(minimize_to_tray(qzr));
  EXPECT_TRUE(tray_icon_registered(window, kTrayIconId)) << "the icon goes with the window";

  auto icon = locate_tray_icon(kTip);
  ASSERT_TRUE(icon) << "no icon with the tip " << kTip;
  right_click();
  HWND menu = wait_popup_menu(qzr.pid());
  ASSERT_TRUE(menu) << "right-click opens no menu";
  RECT at;
  GetWindowRect(menu, &at);
  EXPECT_LE(distance(*icon, at), kNearPointer) << "the menu opens away from the pointer";

  click_menu_item(menu, kShowItem, kMenuItems);
  EXPECT_TRUE(wait_until([&] { return shown(window); }))
      << "menu " << (IsWindowVisible(menu) ? "still open" : "closed") << " at " << at.left << "," << at.top
      << ".." << at.right << "," << at.bottom << "; " << input_state(window);
  EXPECT_TRUE(wait_until([&] { return GetForegroundWindow() == window; }))
      << "the restored window is not in front";
  EXPECT_TRUE(wait_until([&] { return taskbar_button_shown(qzr.pid()); }))
      << "the taskbar button does not come back";
  EXPECT_TRUE(tray_icon_registered(window, kTrayIconId));
}

TEST(Tray, SingleClickDoesNothingDoubleClickRestores) {
  QzrProcess qzr;
  ASSERT_TRUE(qzr.wait_ready()) << qzr.state();
  HWND window = qzr.main_window();
  ASSERT_NO_FATAL_FAILURE(minimize_to_tray(qzr));
  ASSERT_TRUE(locate_tray_icon(kTip));

  left_click();
  // The shell posts the clicks in order: once the right-click's menu is open, the single click
  // has been handled.
  right_click();
  HWND menu = wait_popup_menu(qzr.pid());
  ASSERT_TRUE(menu);
  EXPECT_FALSE(IsWindowVisible(window)) << "a single click restored the window";
  press_key(VK_ESCAPE);
  ASSERT_TRUE(wait_until([&] { return !IsWindowVisible(menu); })) << "Escape keeps the menu";

  left_double_click();
  EXPECT_TRUE(wait_until([&] { return shown(window); })) << "double-click does not restore";
  EXPECT_TRUE(wait_until([&] { return GetForegroundWindow() == window; }));
}

TEST(Tray, MenuExitAsksAndYesEndsTheProgram) {
  QzrProcess qzr;
  ASSERT_TRUE(qzr.wait_ready()) << qzr.state();
  ASSERT_TRUE(locate_tray_icon(kTip));
  right_click();
  HWND menu = wait_popup_menu(qzr.pid());
  ASSERT_TRUE(menu);
  click_menu_item(menu, kExitItem, kMenuItems);

  auto question = qzr.wait_message_box();
  ASSERT_TRUE(question) << "exit asks nothing";
  EXPECT_EQ(question->text, "是否要退出墨穗鼠标自动点击器！");
  EXPECT_EQ(question->caption, "提醒！");
  EXPECT_TRUE(question->has_button(IDYES));
  EXPECT_TRUE(question->has_button(IDNO));
  question->answer(IDYES);
  EXPECT_TRUE(qzr.wait_exit());
}

}  // namespace
}  // namespace qzr::e2e
