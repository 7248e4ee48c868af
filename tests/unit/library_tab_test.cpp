// The third tab without a web host: the library's list view follows jb_rec, its verbs act on
// the selected row, and a chain is made, filled and played from its page.
#include <gtest/gtest.h>

#include <filesystem>

#include "library/chain_format.h"
#include "script_fixture.h"

namespace qzr::testing {
namespace {

// Drives the real window through its controls on the headless platform. Each test calls start()
// itself, because option.ini, btask.ini and further scripts have to be on disk before the window
// reads them.
class LibraryTabTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    put_named("登录", {{10, 0}, {10, 1}});
    // 3000 frames give this script a count and a playing time that cannot be mistaken for those of
    // the two-frame one.
    put_named("work", std::vector<Frame>(3000, Frame{20, 0}));
  }
  void open_tab() { platform().select(control("PageControl1"), 2); }
  // Sorted here, so tests of the content do not depend on the view's own order. Strings compare by
  // bytes, which puts "work" before "登录", whose UTF-8 bytes are all higher than ASCII.
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const auto& row : control("ListView_jb").rows()) out.push_back(row[0]);
    std::sort(out.begin(), out.end());
    return out;
  }
  // Gives -1 when the name is not listed. The index holds only until the list is sorted or filled
  // again, so look it up right before use.
  int row_of(const std::string& name) {
    const auto rows = control("ListView_jb").rows();
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i][0] == name) return static_cast<int>(i);
    return -1;
  }
  void select_script(const std::string& name) {
    const int row = row_of(name);
    ASSERT_GE(row, 0) << name;
    control("ListView_jb").set_selected_index(row);
  }
  // Answers the name window with a name and "确定"; gives its status text if it stayed open.
  std::string name_window(const std::string& button, const std::string& name) {
    std::string status;
    // The handler has to be in place before the button is clicked, since the name window is
    // answered while that click is still being handled. An accepted name closes the window; a
    // refused one leaves it open, and "sb_cancel" then ends it so the click can return.
    platform().on_modal = [&](Form& form) {
      platform().user_set_text(*form.find("Edit_name"), name);
      platform().click(*form.find("sb_ok"));
      status = form.find("sbr_name")->panel_text(0);
      if (static_cast<headless::HeadlessForm&>(form).in_modal()) platform().click(*form.find("sb_cancel"));
    };
    platform().click(control(button));
    return status;
  }
};

TEST_F(LibraryTabTest, WithAHostTheWebPanesStayAndNoLibraryIsBuilt) {
  put_ini("option.ini", "[web]\r\nhost=http://127.0.0.1:1\r\n");
  start();
  EXPECT_EQ(window().library_tab(), nullptr);
  EXPECT_TRUE(control("WB_gg").visible());
  EXPECT_TRUE(control("wb_gg1").visible());
  // Asked of the platform directly, because the fixture's control() fails the test when a control
  // is missing, and here missing is the expected answer.
  EXPECT_EQ(platform().control("ListView_jb"), nullptr);
  EXPECT_EQ(platform().control("GroupBox_keys"), nullptr);
}

TEST_F(LibraryTabTest, WithoutAHostTheTabListsTheScriptsAndTheStripShowsTheKeys) {
  start();
  EXPECT_FALSE(control("WB_gg").visible());
  EXPECT_FALSE(control("wb_gg1").visible());
  EXPECT_EQ(control("Label_strip_play").text(), "开始播放SHIFT+F2      结束播放SHIFT+F3");
  open_tab();
  EXPECT_EQ(names(), (std::vector<std::string>{"work", "登录"}));
  // The counts fill in slices on the timer.
  platform().run_until(platform().now() + 500);
  EXPECT_EQ(control("ListView_jb").rows()[static_cast<size_t>(row_of("work"))][1], "3000");
  EXPECT_EQ(control("ListView_jb").rows()[static_cast<size_t>(row_of("work"))][2], "01:00");
}

TEST_F(LibraryTabTest, TheListFollowsTheFolderWhileTheTabShows) {
  // The folder is removed before the start, so the tab opens with the hint in place of the list.
  // The first script to appear has to swap the two without any click.
  std::filesystem::remove_all(folder.native("jb_rec"));
  start();
  open_tab();
  EXPECT_TRUE(control("Label_jbhint").visible());
  EXPECT_FALSE(control("ListView_jb").visible());
  put_named("new", {{1, 1}});
  // The window is not told of the new file; 1500 ms of virtual time is enough for its own regular
  // look at the folder to find it.
  platform().run_until(platform().now() + 1500);
  EXPECT_FALSE(control("Label_jbhint").visible());
  EXPECT_EQ(names(), std::vector<std::string>{"new"});
  std::filesystem::remove(folder.native("jb_rec/new.ini"));
  platform().run_until(platform().now() + 1500);
  EXPECT_TRUE(names().empty());
}

TEST_F(LibraryTabTest, NoFileIsReadForTheListWhileAPlaybackRuns) {
  put_named("long", std::vector<Frame>(200, Frame{1, 1}));
  start();
  open_tab();
  std::vector<std::string> during;
  set_current_script("long");
  platform().at(platform().now() + 100, [&] {
    put_named("later", {{1, 1}});
    platform().at(platform().now() + 2000, [&] { during = names(); });
  });
  ASSERT_TRUE(play_start());
  EXPECT_EQ(during, (std::vector<std::string>{"long", "work", "登录"})) << "listed while it played";
  platform().run_until(platform().now() + 1500);
  EXPECT_EQ(names(), (std::vector<std::string>{"later", "long", "work", "登录"}));
}

TEST_F(LibraryTabTest, ColumnClicksSortAndSortAgainTheOtherWay) {
  put_named("a", {{1, 1}});
  start();
  open_tab();
  // Sorting by frames needs the counts, so the slices must be done before the first click on the
  // column.
  platform().run_until(platform().now() + 500);
  control("ListView_jb").events.on_column_click(1);
  // The counts are 1 for "a", 2 for "登录" and 3000 for "work". The first click sorts upwards and
  // puts "a" on top; the second turns the order round and brings "work" there.
  auto first = [this] { return control("ListView_jb").rows()[0][0]; };
  EXPECT_EQ(first(), "a");
  control("ListView_jb").events.on_column_click(1);
  EXPECT_EQ(first(), "work");
}

TEST_F(LibraryTabTest, PlayMakesTheScriptCurrentAndPlaysItWithTheCount) {
  start();
  platform().user_set_text(control("Edit_playt"), "2");
  open_tab();
  select_script("登录");
  platform().click(control("sbu_play"));
  EXPECT_EQ(window().current_script().name(), "登录");
  EXPECT_EQ(control("SB_main").panel_text(0), "文件名:登录");
  EXPECT_EQ(control("SB_main").panel_text(1), "帧数:2");
  EXPECT_EQ(moves(), 4u);
}

TEST_F(LibraryTabTest, PlayIsRefusedWhileTheWatcherRunsAsThePlayHotkeyIs) {
  start();
  open_tab();
  window().watcher().start();
  select_script("登录");
  platform().click(control("sbu_play"));
  // Both halves matter: the message is shown and no pointer move happens. A check for the box
  // alone would pass even if the script played after it.
  EXPECT_EQ(moves(), 0u);
  ASSERT_EQ(box_count(), 1u);
  EXPECT_EQ(last_box().text, "在任务启动情况下无法进行此操作!请先停止任务!");
  window().watcher().stop();
}

TEST_F(LibraryTabTest, RenameTakesTheTaskAlongAndTheTaskListShowsIt) {
  put_ini("btask.ini", "[登录]\r\nx=1\r\ny=2\r\nc=0000FF\r\nt=0\r\n");
  start();
  open_tab();
  select_script("登录");
  // "work" exists already, so the window stays open with the reason in its status line. The second
  // call gets an empty status, which means the name was taken.
  EXPECT_EQ(name_window("sbu_rename", "work"), "已有同名的脚本!");
  EXPECT_EQ(name_window("sbu_rename", "sign in"), "");
  EXPECT_EQ(names(), (std::vector<std::string>{"sign in", "work"}));
  // The list box has to show the new name at once, without a restart, or it would offer a task
  // whose section is gone from btask.ini.
  EXPECT_EQ(control("ListBox_task").items(), std::vector<std::string>{"sign in"});
}

TEST_F(LibraryTabTest, DeleteAsksNamingItsTaskAndRemovesBoth) {
  put_ini("btask.ini", "[登录]\r\nx=1\r\n");
  start();
  open_tab();
  select_script("登录");
  // The answer is queued before the click, because the question is asked and answered while the
  // click is handled.
  platform().answer(MbResult::Yes);
  platform().click(control("sbu_delete"));
  ASSERT_EQ(box_count(), 1u);
  EXPECT_EQ(last_box().text, "确定要删除脚本“登录”吗？\r\n使用它的任务将一并删除：登录");
  EXPECT_EQ(names(), std::vector<std::string>{"work"});
  EXPECT_TRUE(control("ListBox_task").items().empty());
}

// The shortcut of a script or chain runs QZR.exe with the command that plays it, with QZR's
// icon; the library's rename and delete take it along, but not one the user has changed.
TEST_F(LibraryTabTest, ShortcutsRunTheCommandAndFollowRenameAndDelete) {
  std::filesystem::create_directories(folder.native("Desktop"));
  const std::string desktop = folder.path() + "\\Desktop\\";
  platform().shell_record().desktop_ = folder.path() + "\\Desktop";
  put_ini("jb_chain.ini", "[早 班]\r\n1=1|work\r\n");
  start();
  open_tab();
  const std::string program = folder.path() + "/QZR.exe";
  auto shortcut = [&](const std::string& title) -> std::optional<Shell::ShortcutTarget> {
    return platform().shell().read_shortcut(desktop + title + ".lnk");
  };
  platform().click(control("sbu_shortcut"));
  EXPECT_EQ(last_box().text, "请先选择一个脚本!");
  select_script("登录");
  platform().click(control("sbu_shortcut"));
  EXPECT_EQ(shortcut("播放 登录"), (Shell::ShortcutTarget{program, "/play 登录"}));
  EXPECT_EQ(platform().shell_record().shortcuts_[desktop + "播放 登录.lnk"].icon, program);
  platform().select(control("P_library"), 1);
  platform().click(control("sbu_chainshortcut"));
  EXPECT_EQ(shortcut("连续播放 早 班"), (Shell::ShortcutTarget{program, "/chain \"早 班\""}));

  platform().select(control("P_library"), 0);
  select_script("登录");
  EXPECT_EQ(name_window("sbu_rename", "sign in"), "");
  EXPECT_EQ(shortcut("播放 登录"), std::nullopt);
  EXPECT_EQ(shortcut("播放 sign in"), (Shell::ShortcutTarget{program, "/play \"sign in\""}));
  // One the user pointed elsewhere stays as it is.
  select_script("work");
  platform().click(control("sbu_shortcut"));
  platform().shell().create_shortcut(desktop + "播放 work.lnk", program, folder.path(), "/play work /count 3");
  select_script("sign in");
  platform().answer(MbResult::Yes);
  platform().click(control("sbu_delete"));
  EXPECT_EQ(shortcut("播放 sign in"), std::nullopt);
  select_script("work");
  platform().answer(MbResult::Yes);
  platform().click(control("sbu_delete"));
  EXPECT_EQ(shortcut("播放 work"), (Shell::ShortcutTarget{program, "/play work /count 3"}));
  platform().select(control("P_library"), 1);
  platform().answer(MbResult::Yes);
  platform().click(control("sbu_delchain"));
  EXPECT_EQ(shortcut("连续播放 早 班"), std::nullopt);
}

// Takes a chain through the whole page: named in the window, filled step by step, saved to
// jb_chain.ini and played from there.
TEST_F(LibraryTabTest, AChainIsMadeFilledKeptAndPlayed) {
  put_named("b", {{30, 0}});
  start();
  open_tab();
  EXPECT_EQ(name_window("sbu_newchain", "上班"), "");
  platform().select(control("P_library"), 1);
  for (const auto& [name, count] : {std::pair{"登录", "2"}, {"b", "3"}}) {
    // The box is chosen by index, so the script's name is first looked up among its items. The
    // items are read anew for each step.
    platform().select(control("ComboBox_addjb"), [&] {
      const auto items = control("ComboBox_addjb").items();
      return static_cast<int>(std::find(items.begin(), items.end(), name) - items.begin());
    }());
    platform().user_set_text(control("Edit_addcount"), count);
    platform().click(control("sbu_addstep"));
  }
  const std::vector<Chain> expected = {{"上班", {{"登录", 2}, {"b", 3}}}};
  // Read back from disk before playing, which shows that each step is saved as it is added and
  // needs no separate save.
  EXPECT_EQ(read_chains(platform().files(), platform().codec(), folder.file("jb_chain.ini")), expected);
  platform().click(control("sbu_playchain"));
  std::vector<int> xs;
  // Each script has exactly one frame with y 0, so this keeps one x for each pass: 10 twice for
  // "登录", whose second frame has y 1, then 30 three times for "b".
  for (const Point& p : platform().pointer_moves())
    if (p.y == 0) xs.push_back(p.x);
  EXPECT_EQ(xs, (std::vector<int>{10, 10, 30, 30, 30}));
}

TEST_F(LibraryTabTest, AChainIsRenamedUnderTheChainNamesRules) {
  folder.put("jb_chain.ini", *platform().codec().to_cp936("[上班]\r\n1=2|登录\r\n[Work]\r\n1=1|work\r\n"));
  start();
  open_tab();
  platform().select(control("P_library"), 1);
  auto chains = [&] { return read_chains(platform().files(), platform().codec(), folder.file("jb_chain.ini")); };
  platform().select(control("ComboBox_chain"), 0);
  EXPECT_EQ(name_window("sbu_renamechain", "WORK"), "已有同名的播放列表!") << "another chain's name in other letters";
  EXPECT_EQ(name_window("sbu_renamechain", "a|b"), "文件名不能包含 \\ / : * ? \" < > | 等字符!");
  EXPECT_EQ(name_window("sbu_renamechain", "下班"), "");
  EXPECT_EQ(control("ComboBox_chain").items(), (std::vector<std::string>{"下班", "Work"}));
  EXPECT_EQ(control("ComboBox_chain").selected_index(), 0);
  platform().select(control("ComboBox_chain"), 1);
  EXPECT_EQ(name_window("sbu_renamechain", "WORK"), "") << "its own name in other letters";
  EXPECT_EQ(chains(), (std::vector<Chain>{{"下班", {{"登录", 2}}}, {"WORK", {{"work", 1}}}}));
  EXPECT_EQ(control("ComboBox_chain").text(), "WORK");
}

TEST_F(LibraryTabTest, TheChainsCountFieldsTakeDigitsOnlyAndAnEmptiedOneGetsOneBack) {
  start();
  open_tab();
  platform().select(control("P_library"), 1);
  for (const char* name : {"Edit_stepcount", "Edit_addcount"}) {
    SCOPED_TRACE(name);
    headless::HeadlessControl& edit = control(name);
    platform().user_set_text(edit, "");
    EXPECT_EQ(edit.text(), "1");
    EXPECT_TRUE(edit.selection_all());
    const size_t beeps = platform().beeps().size();
    for (char32_t ch : {U'a', U'3', U'-', U'2', U'中'}) platform().type_char(edit, ch);
    EXPECT_EQ(edit.text(), "32") << "typed over the selected 1";
    const std::vector<uint32_t> beeped(platform().beeps().begin() + static_cast<std::ptrdiff_t>(beeps),
                                       platform().beeps().end());
    EXPECT_EQ(beeped, (std::vector<uint32_t>{1, 1, 1})) << "the main window's beep for each of a, - and 中";
    platform().type_char(edit, 8);
    platform().type_char(edit, 8);
    EXPECT_EQ(edit.text(), "1");
  }
}

}  // namespace
}  // namespace qzr::testing
