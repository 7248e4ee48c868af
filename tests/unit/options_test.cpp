// The options window, the desktop shortcut, the help file and the script folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "main_window_fixture.h"
#include "options/options_window.h"

namespace qzr::testing {
namespace {

// Clicks the main window's buttons and the boxes of the options window, then compares what reached
// the recorded shell, option.ini and the message boxes. The shell record holds the run values,
// shortcuts and opened paths, so nothing touches the real system. Each test calls start() before
// it clicks, and with_options opens, works on and closes the modal options window in one call.
// Stored options are put in place before start().
class Options : public MainWindowTest {
 protected:
  headless::HeadlessShell& shell() { return platform().shell_record(); }
  // Opens the options window, lets act work on it, closes it with its exit button.
  void with_options(const std::function<void(Form&)>& act = {}) {
    // Set before the click, because the form is worked on from inside its modal run; checks on its
    // boxes therefore belong in act.
    platform().on_modal = [&](Form& form) {
      if (act) act(form);
      // act may have closed the form already, so the exit button is clicked only while it is still
      // modal.
      if (static_cast<headless::HeadlessForm&>(form).in_modal()) platform().click(*form.find("sb_exit"));
    };
    platform().click(control("sbu_set"));
  }
  std::string run_value() {
    auto it = shell().run_values_.find("枫铃按键2.3");
    return it == shell().run_values_.end() ? "<none>" : it->second;
  }
};

TEST_F(Options, TickingTheLogOnBoxWritesTheQuotedPathThenTheOption) {
  start();
  with_options([&](Form& form) { platform().click(*form.find("CheckBox_Autorun")); });
  EXPECT_EQ(run_value(), "\"" + folder.path() + "/QZR.exe\"");
  EXPECT_EQ(folder.get("option.ini"), "[autorun]\r\nx=1\r\n");
  // Opening the window again shows that the stored 1 is read back as a tick, so this click clears
  // it.
  with_options([&](Form& form) {
    EXPECT_TRUE(form.find("CheckBox_Autorun")->checked());
    platform().click(*form.find("CheckBox_Autorun"));
  });
  EXPECT_EQ(run_value(), "");
  EXPECT_EQ(folder.get("option.ini"), "[autorun]\r\nx=0\r\n");
}

TEST_F(Options, AStoredOneRewritesTheRunValueWithTheCurrentFolder) {
  // 0x1 counts as one too: CheckBox1 shows ticked, and the file holds a plain 1 afterwards.
  put_ini("option.ini", "[autorun]\r\nx=1\r\n[autotask]\r\nx=0x1\r\n");
  start();
  // A path from another folder. No box is clicked below, so opening and closing the window is
  // enough to replace it.
  shell().run_values_["枫铃按键2.3"] = "\"D:\\old place\\QZR.exe\"";
  with_options([&](Form& form) {
    EXPECT_TRUE(form.find("CheckBox_Autorun")->checked());
    EXPECT_TRUE(form.find("CheckBox1")->checked());
  });
  EXPECT_EQ(run_value(), "\"" + folder.path() + "/QZR.exe\"");
  EXPECT_EQ(folder.get("option.ini"), "[autorun]\r\nx=1\r\n[autotask]\r\nx=1\r\n");
}

TEST_F(Options, OtherStoredValuesShowClearedAndWriteNothing) {
  // Neither 2 nor yes counts as one. The file must keep both as they are, so showing a box cleared
  // is not the same as storing 0.
  put_ini("option.ini", "[autorun]\r\nx=2\r\n[autotask]\r\nx=yes\r\n");
  start();
  with_options([&](Form& form) {
    EXPECT_FALSE(form.find("CheckBox_Autorun")->checked());
    EXPECT_FALSE(form.find("CheckBox1")->checked());
  });
  EXPECT_EQ(run_value(), "<none>");
  EXPECT_EQ(folder.get("option.ini"), "[autorun]\r\nx=2\r\n[autotask]\r\nx=yes\r\n");
}

TEST_F(Options, TheTaskBoxChangesOnlyTheOptionNotTheWatcher) {
  start();
  with_options([&](Form& form) { platform().click(*form.find("CheckBox1")); });
  EXPECT_EQ(folder.get("option.ini"), "[autotask]\r\nx=1\r\n");
  // The stored option changes, but the watcher stays off and the status panel keeps its text.
  EXPECT_FALSE(window().task_watcher_on());
  EXPECT_EQ(control("SB_main").panel_text(2), "任务:未启");
}

TEST_F(Options, ARegistryRefusalIsReportedBeforeTheOptionIsWritten) {
  start();
  shell().refuse_registry_ = true;
  with_options([&](Form& form) { platform().click(*form.find("CheckBox_Autorun")); });
  ASSERT_EQ(box_count(), 1u);
  EXPECT_EQ(last_box().text, "无法写入注册表的启动项。");
  EXPECT_EQ(last_box().caption, "Qzr");
  // The registry comes first, and its refusal ends the work: the file is not even created, so no
  // stored tick lacks its run value.
  EXPECT_FALSE(std::filesystem::exists(folder.native("option.ini")));
}

TEST_F(Options, ShortcutOnTheDesktopNamesTheProgramAndItsFolderAndIsReplaced) {
  start();
  platform().click(control("SpeedButton6"));
  platform().click(control("SpeedButton6"));
  // Shortcuts are kept by path, so the second click replaces the first: one entry, with 2 writes
  // counted.
  ASSERT_EQ(shell().shortcuts_.size(), 1u);
  const auto& [path, link] = *shell().shortcuts_.begin();
  EXPECT_EQ(path, "C:\\Users\\test\\Desktop\\墨穗鼠标自动点击器V3.22.lnk");
  EXPECT_EQ(link.target, folder.path() + "/QZR.exe");
  EXPECT_EQ(link.working_directory, folder.path() + "/");
  EXPECT_EQ(link.writes, 2);
}

TEST_F(Options, AnUnknownDesktopIsReported) {
  start();
  shell().desktop_ = std::nullopt;
  platform().click(control("SpeedButton6"));
  ASSERT_EQ(box_count(), 1u);
  EXPECT_EQ(last_box().text, "无法确定桌面文件夹的位置，不能创建桌面图标.");
  EXPECT_TRUE(shell().shortcuts_.empty());
}

// Before the first save there is no jb_rec: the button makes it, as the save window would.
TEST_F(Options, TheFolderButtonMakesAMissingScriptFolderAndOpensIt) {
  start();
  // Without this the check after the click would prove nothing about who made the folder.
  ASSERT_FALSE(std::filesystem::exists(folder.native("jb_rec")));
  platform().click(control("SpeedButton4"));
  EXPECT_TRUE(std::filesystem::is_directory(folder.native("jb_rec")));
  EXPECT_EQ(shell().opened_, std::vector<std::string>{folder.path() + "/jb_rec"});
  // A script placed in the folder must survive the second click, which opens the existing folder
  // and leaves its contents alone.
  folder.put("jb_rec/a.ini", "[all]\r\nvalue=0\r\n");
  platform().click(control("SpeedButton4"));
  EXPECT_EQ(folder.get("jb_rec/a.ini"), "[all]\r\nvalue=0\r\n");
  EXPECT_EQ(shell().opened_.size(), 2u);
  EXPECT_TRUE(platform().boxes().empty());
}

TEST_F(Options, HelpAndFolderGoToTheShell) {
  start();
  platform().click(control("sbu_help"));
  platform().click(control("SpeedButton4"));
  EXPECT_EQ(shell().opened_, (std::vector<std::string>{folder.path() + "/枫铃按键帮助文档.CHM",
                                                       folder.path() + "/jb_rec"}));
  EXPECT_TRUE(platform().boxes().empty());
}

}  // namespace
}  // namespace qzr::testing
