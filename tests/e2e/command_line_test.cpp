// QZR.exe driven from outside: a command line that starts a copy, one handed to the copy that
// runs (waited for, stopped from a third process), the exit codes, and nothing played or shown
// for what is refused.
#include <gtest/gtest.h>

#include "driver/cp936.h"
#include "driver/proven_press.h"
#include "driver/qzr_process.h"
#include "driver/script_file.h"
#include "driver/target_window.h"
#include "driver/tray.h"
#include "driver/windows_of.h"
#include "platform/win32/wide.h"

namespace qzr::e2e {
namespace {

using namespace std::chrono_literals;

const char kHotkeys[] =
    "[start]\r\nZ=SHIFT\r\nD=F2\r\n[stop]\r\nZ=CTRL\r\nD=B\r\n[ma]\r\na=F9\r\n[mo]\r\na=F10\r\n";

class CommandLine : public testing::Test {
 protected:
  // A script of `frames` frames on the target with one left click, at its second frame.
  std::string one_click_script(int frames) const {
    std::vector<ScriptFrame> f;
    for (int i = 0; i < frames; ++i) {
      const POINT p = target_.point(30 + 4 * (i % 60), 40 + 4 * (i / 60));
      f.push_back({p.x, p.y, ""});
    }
    f[1].kp = "WM_LBUTTONDOWN";
    f[2].kp = "WM_LBUTTONUP";
    f[2].x = f[1].x;
    f[2].y = f[1].y;
    return script_text(f);
  }
  std::vector<ProgramFile> files(int frames = 6) const {
    return {{"option.ini", to_cp936(kHotkeys)},
            {"jb_rec\\a.ini", one_click_script(frames)},
            {"jb_chain.ini", "[c]\r\n1=2|a\r\n2=1|b\r\n"},
            {"jb_rec\\b.ini", one_click_script(3)}};
  }
  size_t downs() const {
    size_t n = 0;
    for (const TargetEvent& e : target_.buttons()) n += e.message == WM_LBUTTONDOWN;
    return n;
  }
  // A command to the copy that runs, from a process of its own.
  ChildProcess command(QzrProcess& copy, const std::wstring& arguments) {
    return ChildProcess(copy.program(), copy.folder(), arguments);
  }
  static bool exits_with(const ChildProcess& p, DWORD code, std::chrono::milliseconds timeout = 30s) {
    return p.wait_exit(timeout) && p.exit_code() == code;
  }

  TargetWindow target_;
};

TEST_F(CommandLine, WithNoCopyRunningAPlayWithExitPlaysTwiceAndEndsWithZero) {
  QzrProcess qzr(files(), L"", L"/play a /count 2 /exit");
  ASSERT_TRUE(qzr.wait_exit(60s)) << qzr.state();
  EXPECT_EQ(qzr.exit_code(), 0u);
  EXPECT_EQ(downs(), 2u);
  EXPECT_TRUE(qzr.message_boxes().empty());
}

TEST_F(CommandLine, AWaitedPlayRunsInTheRunningCopyAndReturnsAtItsEnd) {
  QzrProcess copy(files(80));
  ASSERT_TRUE(copy.wait_ready()) << copy.state();
  ChildProcess waiter = command(copy, L"/play a /wait");
  ASSERT_TRUE(wait_until([&] { return downs() >= 1; }, 20s)) << "the copy does not play";
  EXPECT_TRUE(waiter.alive()) << "returned in the middle of the playback, with " << waiter.exit_code();
  EXPECT_TRUE(exits_with(waiter, 0));
  EXPECT_EQ(downs(), 1u);
  EXPECT_TRUE(top_level_windows(waiter.pid(), L"TForm_mainb").empty());
  EXPECT_TRUE(copy.alive());
  EXPECT_EQ(copy.text("Label_message"), "播放结束：a，1 次");
}

TEST_F(CommandLine, AStopFromAThirdProcessEndsAWaitedEndlessPlaybackWithFive) {
  QzrProcess copy(files());
  ASSERT_TRUE(copy.wait_ready()) << copy.state();
  ChildProcess waiter = command(copy, L"/play a /count 0 /wait");
  ASSERT_TRUE(wait_until([&] { return downs() >= 2; }, 20s)) << "no second pass";
  ChildProcess stop = command(copy, L"/STOP");
  EXPECT_TRUE(exits_with(stop, 0));
  EXPECT_TRUE(exits_with(waiter, 5)) << waiter.exit_code();
  const size_t after_stop = downs();
  EXPECT_FALSE(wait_until([&] { return downs() > after_stop; }, 1500ms)) << "it plays on";
  EXPECT_EQ(copy.text("Label_message"), "播放结束：a，已停止");
}

TEST_F(CommandLine, AMissingScriptIsThreeAndArgumentsThatDoNotReadAreTwoAndNothingPlays) {
  {
    QzrProcess alone(files(), L"", L"/play gone /exit");
    ASSERT_TRUE(alone.wait_exit(30s)) << alone.state();
    EXPECT_EQ(alone.exit_code(), 3u);
  }
  QzrProcess copy(files());
  ASSERT_TRUE(copy.wait_ready()) << copy.state();
  ChildProcess missing = command(copy, L"/play gone /wait");
  ChildProcess missing_chain = command(copy, L"/chain gone");
  EXPECT_TRUE(exits_with(missing, 3));
  EXPECT_TRUE(exits_with(missing_chain, 3));
  for (const wchar_t* bad : {L"/play a /count x", L"/play", L"/play ..\\a", L"/bogus", L"/play a /chain c"}) {
    ChildProcess p = command(copy, bad);
    EXPECT_TRUE(exits_with(p, 2)) << win32::narrow(bad);
    EXPECT_TRUE(message_boxes_of(p.pid()).empty());
  }
  EXPECT_EQ(downs(), 0u);
  EXPECT_TRUE(copy.message_boxes().empty());
}

TEST_F(CommandLine, AChainPlaysItsSteps) {
  QzrProcess copy(files());
  ASSERT_TRUE(copy.wait_ready()) << copy.state();
  ChildProcess chain = command(copy, L"/chain c /wait");
  EXPECT_TRUE(exits_with(chain, 0));
  EXPECT_EQ(downs(), 3u) << "a twice, then b";
}

TEST_F(CommandLine, APlayWhileTheClickerRunsIsFourAndTheClickerGoesOn) {
  QzrProcess copy(files());
  ASSERT_TRUE(copy.wait_ready()) << copy.state();
  SetCursorPos(target_.point(200, 200).x, target_.point(200, 200).y);
  ASSERT_TRUE(press_until(0, VK_F9, [&] { return target_.button_count() > 0; }, 5s)) << "the clicker does not start";
  ChildProcess refused = command(copy, L"/play a /wait");
  EXPECT_TRUE(exits_with(refused, 4));
  const size_t clicks = target_.button_count();
  EXPECT_TRUE(wait_until([&] { return target_.button_count() > clicks + 2; }, 10s)) << "the clicker stopped";
  ChildProcess stop = command(copy, L"/stop");
  EXPECT_TRUE(exits_with(stop, 0));
  const size_t stopped = target_.button_count();
  EXPECT_FALSE(wait_until([&] { return target_.button_count() > stopped + 2; }, 2s)) << "/stop leaves the clicker on";
  EXPECT_TRUE(copy.message_boxes().empty());
}

// The script's first frame names a window (wn) that never opens: after the wait of option.ini
// the player ends the playback because of its target, and the process with 6.
TEST_F(CommandLine, AScriptWhoseWindowNeverOpensEndsWithSix) {
  const std::string wn = "qzr_e2e.exe|QzrNeverOpened|40,60,400,300|96|Never Opens";
  const POINT p = target_.point(30, 30);
  const std::string script = "[0]\r\nwn=" + wn + "\r\nx=" + std::to_string(p.x) + "\r\ny=" + std::to_string(p.y) +
                             "\r\n[1]\r\nkp=WM_LBUTTONDOWN\r\nx=" + std::to_string(p.x) + "\r\ny=" +
                             std::to_string(p.y) + "\r\n[all]\r\nvalue=2\r\n";
  QzrProcess qzr({{"option.ini", to_cp936(std::string(kHotkeys) + "[play]\r\nwait=2\r\n")}, {"jb_rec\\w.ini", script}},
                 L"", L"/play w /exit");
  ASSERT_TRUE(qzr.wait_exit(60s)) << qzr.state();
  EXPECT_EQ(qzr.exit_code(), 6u);
  EXPECT_EQ(downs(), 0u) << "never clicked blindly";
}

// Started hidden, the copy lives in the notification area; the end of its playback is said on
// the message line, which the balloon repeats while the window is hidden (the balloon itself is
// the shell's: Wine's shows it in explorer's own tooltip, which this test does not read).
TEST_F(CommandLine, AHiddenStartPlaysInTheTrayAndSaysItsEnd) {
  QzrProcess qzr(files(), L"", L"/play a /hide");
  ASSERT_TRUE(wait_until([&] { return downs() >= 1; }, 20s)) << qzr.state();
  HWND window = nullptr;
  ASSERT_TRUE(wait_until([&] { return (window = FindWindowW(L"TForm_mainb", nullptr)) != nullptr; }));
  EXPECT_TRUE(wait_until([&] { return tray_icon_registered(window, kTrayIconId); }));
  EXPECT_FALSE(IsWindowVisible(window));
  std::string line;
  EXPECT_TRUE(wait_until([&] {
    line = window_text(find_control(window, "Label_message"));
    return line == "播放结束：a，1 次";
  })) << line;
  EXPECT_TRUE(qzr.alive()) << "without /exit the copy stays";
  EXPECT_TRUE(qzr.message_boxes().empty());
  // Its end as from the tray menu's 退出: the question, then the exit.
  PostMessageW(window, WM_CLOSE, 0, 0);
  auto question = qzr.wait_message_box_with("是否要退出墨穗鼠标自动点击器！");
  ASSERT_TRUE(question);
  question->answer(IDYES);
  EXPECT_TRUE(qzr.wait_exit(10s));
  EXPECT_EQ(qzr.exit_code(), 0u);
}

}  // namespace
}  // namespace qzr::e2e
