// The exit question of a close request: No changes nothing, Yes ends the program.
#include <gtest/gtest.h>

#include "driver/cp936.h"
#include "driver/qzr_process.h"
#include "driver/tray.h"

namespace qzr::e2e {
namespace {

const std::string kExitQuestion = "是否要退出墨穗鼠标自动点击器！";

TEST(Exit, NoKeepsEverythingYesEndsTheProgram) {
  QzrProcess qzr({{"option.ini", to_cp936("[autotask]\r\nx=1\r\n")}});
  ASSERT_TRUE(qzr.wait_ready()) << qzr.state();
  HWND window = qzr.main_window();
  ASSERT_EQ(qzr.panel(2), "任务:已启");

  qzr.request_close();
  auto question = qzr.wait_message_box();
  ASSERT_TRUE(question) << "closing asks nothing";
  EXPECT_EQ(question->text, kExitQuestion);
  EXPECT_EQ(question->caption, "提醒！");
  EXPECT_TRUE(question->has_button(IDYES));
  EXPECT_TRUE(question->has_button(IDNO));
  EXPECT_FALSE(question->has_button(IDCANCEL));
  question->answer(IDNO);

  // A second close request is asked again only once the first one has been handled in full.
  ASSERT_TRUE(wait_until([&] { return qzr.message_boxes().empty(); }));
  qzr.request_close();
  auto again = qzr.wait_message_box_with(kExitQuestion);
  ASSERT_TRUE(again) << "the program did not survive No";
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_TRUE(tray_icon_registered(window, kTrayIconId));
  EXPECT_EQ(qzr.panel(2), "任务:已启");

  again->answer(IDYES);
  EXPECT_TRUE(qzr.wait_exit()) << "Yes does not end the program";
}

}  // namespace
}  // namespace qzr::e2e
