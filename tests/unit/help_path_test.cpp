// The help button on a Windows whose ANSI code page cannot hold the help file's name: the viewer
// gets the short name, else a copy under an ASCII name kept equal to the original, else the
// message line says that the help cannot be opened. A missing file still says nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "main_window_fixture.h"

namespace qzr::testing {
namespace {

constexpr const char* kHelp = "枫铃按键帮助文档.CHM";
constexpr const char* kUnreachable = "帮助文档的路径含有本系统无法识别的字符，无法打开";

class HelpPath : public MainWindowTest {
 protected:
  headless::HeadlessShell& shell() { return platform().shell_record(); }
  void SetUp() override {
    folder.put(kHelp, "ITSF one");
    shell().ansi_is_936_ = false;
    shell().temp_folder_ = temp.path() + "/";
  }
  std::string help() { return folder.path() + "/" + kHelp; }
  std::string copy_in(const std::string& dir) { return dir + "qzr_help.chm"; }
  // Presses the button; what the shell was asked to open by it.
  std::vector<std::string> press_help() {
    shell().opened_.clear();
    platform().click(control("sbu_help"));
    return shell().opened_;
  }
  std::string message() { return window().message_line().shown(); }

  TempFolder temp;
};

TEST_F(HelpPath, ANameTheCodePageHoldsGoesAsItIs) {
  shell().ansi_is_936_ = true;
  start();
  EXPECT_EQ(press_help(), std::vector<std::string>{help()});
  EXPECT_EQ(message(), "");
  EXPECT_FALSE(std::filesystem::exists(copy_in(temp.path() + "/")));
}

TEST_F(HelpPath, TheShortNameComesFirst) {
  shell().short_paths_[help()] = folder.path() + "/____~CP1.CHM";
  start();
  EXPECT_EQ(press_help(), std::vector<std::string>{folder.path() + "/____~CP1.CHM"});
  EXPECT_EQ(message(), "");
  EXPECT_FALSE(std::filesystem::exists(copy_in(temp.path() + "/")));
}

TEST_F(HelpPath, WithoutAShortNameACopyIsOpenedAndFollowsTheOriginal) {
  // A short name the code page cannot hold either is no better than none.
  shell().short_paths_[help()] = folder.path() + "/帮助~1.CHM";
  start();
  const std::string copy = copy_in(temp.path() + "/");
  EXPECT_EQ(press_help(), std::vector<std::string>{copy});
  EXPECT_EQ(TempFolder::read_file(copy), "ITSF one");

  folder.put(kHelp, "ITSF two, longer");
  EXPECT_EQ(press_help(), std::vector<std::string>{copy});
  EXPECT_EQ(TempFolder::read_file(copy), "ITSF two, longer");
  EXPECT_EQ(message(), "");
}

TEST_F(HelpPath, ATemporaryFolderTheCodePageCannotHoldIsTakenByItsShortName) {
  const std::string chinese = temp.path() + "/临时/";
  std::filesystem::create_directories(chinese);
  const std::string short_form = temp.path() + "/LS~1/";
  std::filesystem::create_directories(short_form);
  shell().temp_folder_ = chinese;
  shell().short_paths_[chinese] = short_form;
  start();
  EXPECT_EQ(press_help(), std::vector<std::string>{copy_in(short_form)});
  EXPECT_EQ(TempFolder::read_file(copy_in(short_form)), "ITSF one");
}

TEST_F(HelpPath, WithNoPathTheViewerCanTakeTheMessageLineSaysSo) {
  struct Case {
    const char* name;
    bool temp_chinese;   // the temporary folder's path holds a character the code page lacks
    bool temp_writable;  // a copy can be written there
  };
  const Case cases[] = {{"temp folder not held, no short name", true, true},
                        {"temp folder refuses the copy", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder program;
    TempFolder scratch;
    program.put(kHelp, "ITSF");
    headless::HeadlessPlatform platform(program.path() + "/QZR.exe");
    install_error_report(platform);
    headless::HeadlessShell& s = platform.shell_record();
    s.ansi_is_936_ = false;
    s.temp_folder_ = scratch.path() + (c.temp_chinese ? "/临时/" : "/missing/");
    if (c.temp_chinese) std::filesystem::create_directories(s.temp_folder_);
    TForm_mainb main_window(platform);
    main_window.form().show();
    main_window.FormShow();
    platform.click(*platform.control("sbu_help"));
    EXPECT_TRUE(s.opened_.empty());
    EXPECT_EQ(main_window.message_line().shown(), kUnreachable);
    EXPECT_TRUE(platform.boxes().empty());
  }
}

TEST_F(HelpPath, AMissingFileStillGoesToTheShellWithoutAWord) {
  std::filesystem::remove(folder.native(kHelp));
  start();
  EXPECT_EQ(press_help(), std::vector<std::string>{help()});
  EXPECT_EQ(message(), "");
  EXPECT_TRUE(platform().boxes().empty());
}

}  // namespace
}  // namespace qzr::testing
