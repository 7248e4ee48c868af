// A start of the program with a command line: what starts, what is handed over, and the
// process's exit code with its line.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/main_window.h"
#include "app/qzr.h"
#include "platform/headless/headless_platform.h"
#include "temp_folder.h"

namespace qzr::testing {
namespace {

class CommandStart : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder.native("jb_rec"));
    folder.put("jb_rec/a.ini", "[0]\r\nx=4\r\ny=4\r\n[1]\r\nx=5\r\ny=5\r\n[all]\r\nvalue=2\r\n");
  }
  int moves_to(int x) {
    int n = 0;
    for (const Point& at : p.pointer_moves()) n += at.x == x;
    return n;
  }
  size_t files_in_folder() {
    return std::distance(std::filesystem::recursive_directory_iterator(folder.path()),
                         std::filesystem::recursive_directory_iterator());
  }

  TempFolder folder;
  headless::HeadlessPlatform p{folder.path() + "/QZR.exe"};
};

TEST_F(CommandStart, ArgumentsThatDoNotReadAreTwoAndNothingStartsOrIsWritten) {
  const std::vector<std::string> cases[] = {{"/play"}, {"/play", "..\\a"}, {"/bogus"}, {"/play", "a", "/count", "x"},
                                            {"/play", "a", "/stop"}, {"a"}};
  const size_t files = files_in_folder();
  for (bool copy_runs : {false, true}) {
    if (copy_runs) p.add_foreign_window("TForm_mainb");
    for (const std::vector<std::string>& args : cases) {
      const QzrExit exit = run_qzr(p, args);
      EXPECT_EQ(exit.code, 2) << ::testing::PrintToString(args);
      EXPECT_EQ(exit.why.rfind("QZR: ", 0), 0u) << exit.why;
    }
  }
  EXPECT_TRUE(p.boxes().empty());
  EXPECT_TRUE(p.forms().empty());
  EXPECT_TRUE(p.registrations().empty());
  EXPECT_EQ(files_in_folder(), files);
}

TEST_F(CommandStart, AStopWithNoCopyRunningStartsNone) {
  const QzrExit exit = run_qzr(p, {"/stop"});
  EXPECT_EQ(exit.code, 0);
  EXPECT_EQ(exit.why, "");
  EXPECT_TRUE(p.forms().empty());
  EXPECT_TRUE(p.boxes().empty());
}

TEST_F(CommandStart, APlayWithExitPlaysAndEndsWithoutTheQuestion) {
  const QzrExit exit = run_qzr(p, {"/play", "a", "/count", "2", "/exit"});
  EXPECT_EQ(exit.code, 0);
  EXPECT_EQ(moves_to(5), 2);
  EXPECT_TRUE(p.forms().empty());
  EXPECT_TRUE(p.boxes().empty());
  EXPECT_TRUE(p.unanswered_questions().empty());
}

TEST_F(CommandStart, AMissingScriptIsThreeWithItsLineAndNoBox) {
  const QzrExit exit = run_qzr(p, {"/PLAY", "gone", "/exit"});
  EXPECT_EQ(exit.code, 3);
  EXPECT_EQ(exit.why, "QZR: 脚本或连续播放不存在或无法读取");
  EXPECT_TRUE(p.boxes().empty());
  EXPECT_TRUE(p.pointer_moves().empty());
}

TEST_F(CommandStart, HiddenItStartsInTheTrayAndItsBalloonSaysTheEnd) {
  std::optional<bool> shown_during;
  p.at(20, [&] { shown_during = p.forms().front()->shown() && p.forms().front()->taskbar_button(); });
  EXPECT_EQ(run_qzr(p, {"/play", "a", "/hide", "/exit"}).code, 0);
  EXPECT_EQ(shown_during, false);
  EXPECT_EQ(p.tray().balloons, std::vector<std::string>{"播放结束：a，1 次"});
}

TEST_F(CommandStart, ACommandGoesToTheRunningCopyAndWaitsForItsEnd) {
  install_error_report(p);
  TForm_mainb copy(p);
  copy.form().show();
  copy.FormShow();
  const double from = p.now();
  const QzrExit exit = run_qzr(p, {"/play", "a", "/count", "3", "/wait"});
  EXPECT_EQ(exit.code, 0);
  EXPECT_EQ(moves_to(5), 3);
  EXPECT_GE(p.now() - from, 6 * 20) << "returned before the playback ended";
  EXPECT_EQ(p.forms().size(), 1u) << "no second window";
  EXPECT_TRUE(p.boxes().empty());
  EXPECT_EQ(run_qzr(p, {"/play", "gone", "/wait"}).code, 3);
  copy.form().destroy();
}

TEST_F(CommandStart, NoRunningCopysWindowWithinFiveSecondsIsFour) {
  p.hold_instance("QZR.TForm_mainb.instance");
  const QzrExit exit = run_qzr(p, {"/play", "a"});
  EXPECT_EQ(exit.code, 4);
  EXPECT_GE(p.now(), 5000);
  EXPECT_TRUE(p.boxes().empty());
}

}  // namespace
}  // namespace qzr::testing
