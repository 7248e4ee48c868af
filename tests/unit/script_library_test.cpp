// Saving the scratch recording under a name, listing the saved scripts and loading one.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/headless/posix_files.h"
#include "script/load_window.h"
#include "script/save_window.h"
#include "script/script_library.h"
#include "script_fixture.h"

namespace qzr::testing {
namespace {

class ScriptLibrary : public ScriptTest {
 protected:
  void SetUp() override {
    // option.ini has to be on disk before start(). Scripts can follow later, since the window
    // looks for them when it saves, lists or plays.
    ScriptTest::SetUp();
    start();
  }
  // Opens the save window, types the name, presses "保存" once and reports the status text.
  std::string save_as(const std::string& name, bool expect_closed) {
    // The handler has to be in place before the click on SpeedButton2, because the save window
    // opens and is worked inside that click. It fills these locals by reference.
    std::string status;
    bool closed = false;
    platform().on_modal = [&](Form& form) {
      platform().user_set_text(*form.find("Edit_save"), name);
      platform().click(*form.find("sb_save"));
      // The status is read while the form is at hand, before sb_exit can close it.
      status = form.find("sbr_save")->panel_text(0);
      // A save that succeeds ends the modal state by itself; a refused one leaves the window open,
      // and it must be dismissed for the click that opened it to finish.
      closed = !static_cast<headless::HeadlessForm&>(form).in_modal();
      if (!closed) platform().click(*form.find("sb_exit"));
    };
    platform().click(control("SpeedButton2"));
    EXPECT_EQ(closed, expect_closed) << name;
    return status;
  }
  // Opens the load window and acts on it.
  void with_load_window(const std::function<void(Form&)>& act) {
    // act may close the window itself by loading a script, so sb_exit is pressed only if the
    // window is still modal.
    platform().on_modal = [&](Form& form) {
      act(form);
      if (static_cast<headless::HeadlessForm&>(form).in_modal()) platform().click(*form.find("sb_exit"));
    };
    platform().click(control("SpeedButton3"));
  }
};

TEST_F(ScriptLibrary, SaveWindowOpensWithThePromptSelectedInItsEdit) {
  bool focused = false, selected = false;
  std::string text;
  platform().on_modal = [&](Form& form) {
    auto& edit = static_cast<headless::HeadlessControl&>(*form.find("Edit_save"));
    // Focus and selection are noted while the window is open and checked once it is gone. With the
    // whole prompt selected, the first character typed replaces it.
    focused = edit.focused();
    selected = edit.selection_all();
    text = edit.text();
    platform().click(*form.find("sb_exit"));
  };
  platform().click(control("SpeedButton2"));
  EXPECT_TRUE(focused);
  EXPECT_TRUE(selected);
  EXPECT_EQ(text, "请输入要保存的文件名");
}

TEST_F(ScriptLibrary, SaveCopiesTheScratchByteForByteAndCreatesTheFolder) {
  put_scratch({{1, 2, "WM_LBUTTONDOWN"}});
  set_current_script("old");
  EXPECT_EQ(save_as("脚本 一", true), "已保存成文件脚本 一");
  EXPECT_EQ(folder.get("jb_rec/脚本 一.ini"), folder.get("jb_rec.ini"));
  // Saving changes neither the current script nor the status line.
  EXPECT_EQ(window().current_script().name(), "old");
  EXPECT_EQ(control("SB_main").panel_text(0), "文件名:");
}

TEST_F(ScriptLibrary, NamesThatCannotBecomeAFileAreRefusedAndNothingIsWritten) {
  put_scratch({{1, 2}});
  // The messages also fix the order of the checks: blanks alone count as empty rather than as a
  // leading space, and ".." is invalid before its final dot is looked at. A reserved name stays
  // reserved with an extension, as in LPT1.x. The bytes C2 B9 and C2 B3 are superscript one and
  // three in UTF-8, which Windows accepts as digits of COM and LPT names.
  const std::pair<const char*, const char*> cases[] = {
      {"", "文件名不能为空!"},
      {"   ", "文件名不能为空!"},
      {"..\\evil", "文件名不能包含 \\ / : * ? \" < > | 等字符!"},
      {"a/b", "文件名不能包含 \\ / : * ? \" < > | 等字符!"},
      {"what?", "文件名不能包含 \\ / : * ? \" < > | 等字符!"},
      {"..", "文件名无效!"},
      {"name.", "文件名不能以点或空格结尾!"},
      {"name ", "文件名不能以点或空格结尾!"},
      {"con", "文件名不能使用系统保留的名称!"},
      {"LPT1.x", "文件名不能使用系统保留的名称!"},
      {"COM\xC2\xB9", "文件名不能使用系统保留的名称!"},
      {"lpt\xC2\xB3.txt", "文件名不能使用系统保留的名称!"},
      {" leading", "文件名不能以空格开头!"},
  };
  for (const auto& [name, message] : cases) EXPECT_EQ(save_as(name, false), message) << name;
  // The name is checked before the folder is made, so refusals leave no empty jb_rec behind.
  EXPECT_FALSE(std::filesystem::exists(folder.native("jb_rec")));
  // Names near the reserved ones are fine.
  EXPECT_EQ(script_name_problem("console"), std::nullopt);
  // The reserved digits start at 1, and a further character after the digit makes the name an
  // ordinary one.
  EXPECT_EQ(script_name_problem("com0"), std::nullopt);
  EXPECT_EQ(script_name_problem("com\xC2\xB9x"), std::nullopt);
  EXPECT_EQ(script_name_problem("inner blank"), std::nullopt);
}

TEST_F(ScriptLibrary, WithoutARecordingThereIsNothingToSave) {
  // No scratch was put on disk, so a valid name still has nothing to copy.
  EXPECT_EQ(save_as("a", false), "还没有录制的脚本,无法保存!");
  EXPECT_FALSE(std::filesystem::exists(folder.native("jb_rec/a.ini")));
}

TEST_F(ScriptLibrary, AnExistingNameAsksNoKeepsTheFileYesReplacesIt) {
  put_named("a", {{9, 9}});
  put_scratch({{1, 2}});
  const std::string old_bytes = folder.get("jb_rec/a.ini");
  // The answer is set beforehand because the question appears inside save_as, during the click on
  // sb_save.
  platform().answer(MbResult::No);
  // After No the window stays open with an empty status, so another name can be typed.
  EXPECT_EQ(save_as("a", false), "");
  ASSERT_EQ(box_count(), 1u);
  EXPECT_EQ(last_box().text, "该文件已存在，是否覆盖原有的文件？");
  EXPECT_EQ(last_box().caption, "提醒！");
  EXPECT_EQ(folder.get("jb_rec/a.ini"), old_bytes);

  platform().answer(MbResult::Yes);
  EXPECT_EQ(save_as("a", true), "已保存成文件a");
  EXPECT_EQ(folder.get("jb_rec/a.ini"), folder.get("jb_rec.ini"));
}

// A disk without room for a copy in jb_rec.
class NoRoomForScripts : public headless::PosixFileSystem {
 public:
  bool replace(const std::string& path, const std::string& bytes) override {
    // Only paths inside the folder fail. The scratch file jb_rec.ini has a dot where the backslash
    // is looked for, so it is still written normally.
    if (path.find("jb_rec\\") == std::string::npos) return PosixFileSystem::replace(path, bytes);
    // The cause has to be noted as well as false returned: the window's message names the full
    // disk.
    note_failure(ENOSPC);
    return false;
  }
};

TEST_F(ScriptLibrary, ASaveWithoutRoomSaysSoAndLeavesTheOldScript) {
  put_named("a", {{9, 9}});
  put_scratch({{1, 2}});
  const std::string old_bytes = folder.get("jb_rec/a.ini");
  NoRoomForScripts files;
  platform().use_files(&files);
  EXPECT_EQ(save_as("b", false), "磁盘已满,保存失败!");
  // "b" is new and fails without a question, while "a" exists, so its overwrite must be confirmed
  // before the write is tried.
  platform().answer(MbResult::Yes);
  EXPECT_EQ(save_as("a", false), "磁盘已满,保存失败!");
  EXPECT_EQ(folder.get("jb_rec/a.ini"), old_bytes);
  // The exact list shows that neither a b.ini nor a temporary file stays behind.
  EXPECT_EQ(files.list(folder.path() + "/jb_rec"), std::vector<std::string>{"a.ini"});
}

TEST_F(ScriptLibrary, ListingKeepsExactIniEntriesInFileSystemOrder) {
  // A directory whose name ends in .ini is listed like a file, since the listing goes by the name
  // alone.
  std::filesystem::create_directories(folder.native("jb_rec/d.ini"));
  // None but b.ini qualifies here: a.INI differs in case, and c.ini.bak has .ini in the middle.
  for (const char* f : {"b.ini", "a.INI", "notes.txt", "c.ini.bak"}) folder.put(std::string("jb_rec/") + f, "");
  std::vector<std::string> expected;
  // The order of directory entries is not fixed, so the expected names are taken from the same
  // file system in its own order. substr(0, 1) is enough to drop the extension from one-letter
  // names.
  for (const std::string& e : platform().files().list(folder.file("jb_rec")))
    if (e == "b.ini" || e == "d.ini") expected.push_back(e.substr(0, 1));
  EXPECT_EQ(list_scripts(platform().files(), folder.file("jb_rec")), expected);
  // Guards against two empty lists comparing equal.
  EXPECT_EQ(expected.size(), 2u);

  std::vector<std::vector<std::string>> rows;
  with_load_window([&](Form& form) { rows = form.find("listview_homa")->rows(); });
  ASSERT_EQ(rows.size(), 2u);
  // A row holds its number, counted from 1, and the name without .ini.
  EXPECT_EQ(rows[0], (std::vector<std::string>{"1", expected[0]}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"2", expected[1]}));
}

TEST_F(ScriptLibrary, MissingFolderListsNothing) {
  EXPECT_TRUE(list_scripts(platform().files(), folder.file("jb_rec")).empty());
}

TEST_F(ScriptLibrary, LoadingMakesTheScriptCurrentWithItsFrameCount) {
  put_named("abc", std::vector<Frame>(120, Frame{1, 1}));
  with_load_window([&](Form& form) {
    Control& list = *form.find("listview_homa");
    platform().click(*form.find("sb_save"));  // nothing selected: nothing happens
    EXPECT_TRUE(static_cast<headless::HeadlessForm&>(form).in_modal());
    list.set_selected_index(0);
    platform().double_click(list);
  });
  EXPECT_EQ(window().current_script().name(), "abc");
  EXPECT_EQ(control("SB_main").panel_text(0), "文件名:abc");
  EXPECT_EQ(control("SB_main").panel_text(1), "帧数:120");
}

TEST_F(ScriptLibrary, AListedFileWhoseNameTheProgramWouldNotMakeIsNotLoaded) {
  std::filesystem::create_directories(folder.native("jb_rec"));
  folder.put("jb_rec/ a.ini", script_text({{1, 1}}));
  set_current_script("old");
  with_load_window([&](Form& form) {
    form.find("listview_homa")->set_selected_index(0);
    platform().click(*form.find("sb_save"));
    EXPECT_TRUE(static_cast<headless::HeadlessForm&>(form).in_modal());
  });
  ASSERT_EQ(box_count(), 1u);
  EXPECT_EQ(last_box().text, "文件名不能以空格开头!");
  EXPECT_EQ(window().current_script().name(), "old");
}

TEST_F(ScriptLibrary, AScriptGoneSinceTheListingLoadsWithZeroFrames) {
  put_named("gone", {{1, 1}});
  with_load_window([&](Form& form) {
    Control& list = *form.find("listview_homa");
    std::filesystem::remove(folder.native("jb_rec/gone.ini"));
    list.set_selected_index(0);
    platform().click(*form.find("sb_save"));
  });
  EXPECT_EQ(window().current_script().name(), "gone");
  EXPECT_EQ(control("SB_main").panel_text(1), "帧数:0");
}

TEST_F(ScriptLibrary, SavingAfterALoadCopiesTheScratchRecording) {
  // The two scripts differ in length and points, so the checks below can tell which one was copied
  // and which one played.
  put_named("abc", {{7, 7}, {8, 8}});
  put_scratch({{1, 1}});
  with_load_window([&](Form& form) {
    form.find("listview_homa")->set_selected_index(0);
    platform().click(*form.find("sb_save"));
  });
  EXPECT_EQ(save_as("copy", true), "已保存成文件copy");
  EXPECT_EQ(folder.get("jb_rec/copy.ini"), folder.get("jb_rec.ini"));
  // And the playback hotkey plays the loaded script.
  ASSERT_TRUE(play_start());
  // One pass over abc, without the scratch's point (1, 1): neither the recording nor the save took
  // the place of the loaded script.
  EXPECT_EQ(platform().pointer_moves(), (std::vector<Point>{{7, 7}, {8, 8}}));
}

}  // namespace
}  // namespace qzr::testing
