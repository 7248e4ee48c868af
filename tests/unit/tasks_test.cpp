// Pixel-colour tasks: colour texts, the task window with its capture, and the watcher's tick.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <variant>

#include "core/errors.h"
#include "hotkeys/hotkey_ids.h"
#include "ini/ini_file.h"
#include "script/playback.h"
#include "tasks/bmp_image.h"
#include "tasks/colour.h"
#include "tasks/task_format.h"
#include "tasks/task_list.h"
#include "tasks/task_match.h"
#include "tasks/task_watcher.h"
#include "tasks/task_window.h"
#include "ini_fixture.h"
#include "script_fixture.h"
#include "state/program_state.h"

namespace qzr::testing {
namespace {

// The low byte is red, so this number reads "0000FF" as a colour text: blue and green are zero,
// red is FF. The tests set it on the screen and put the same text after c= in the task file.
constexpr uint32_t kPureRed = 0x0000FF;

TEST(ColorText, BlueGreenRedInAtLeastSixUpperCaseDigits) {
  const std::pair<uint32_t, const char*> cases[] = {
      {0x0000FF, "0000FF"}, {0xFF0000, "FF0000"}, {0xFFFFFF, "FFFFFF"},
      {0x000000, "000000"}, {0x0A0B0C, "0A0B0C"}, {0xFFFFFFFF, "FFFFFFFF"}};
  for (const auto& [color, text] : cases) EXPECT_EQ(colour_text(color), text);
}

using TaskFile = IniTest;

// Each case compares the whole file, so line ends, blank lines and the place of foreign keys count
// as much as the values. The existing section [ABC] is taken for "abc" and keeps its spelling, as
// do its keys C and Y.
TEST_F(TaskFile, AWriteLeavesTheBytesThatWritingXYCAndTInTurnLeave) {
  const TaskEntry task{"-1280", "300", "0000FF", "1"};
  const std::string lines = "x=-1280\r\ny=300\r\nc=0000FF\r\nt=1\r\n";
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {std::nullopt, "[abc]\r\n" + lines},
      // A new task follows the others, also after a last line without its end.
      {"[def]\r\nx=5\r\n", "[def]\r\nx=5\r\n[abc]\r\n" + lines},
      {"[def]\r\nx=5", "[def]\r\nx=5\r\n[abc]\r\n" + lines},
      // The task's own lines keep their places and spellings, a key it does not know stays.
      {"[ABC]\r\nt=9\r\nnote=kept\r\nC=000000\r\nY=8\r\nx=7\r\n[def]\r\nx=5\r\n",
       "[ABC]\r\nt=1\r\nnote=kept\r\nC=0000FF\r\nY=300\r\nx=-1280\r\n[def]\r\nx=5\r\n"},
      // Missing keys go after the section's last key, in the order x, y, c, t.
      {"[abc]\r\ny=8\r\n\r\n[def]\r\nx=5\r\n",
       "[abc]\r\ny=300\r\nx=-1280\r\nc=0000FF\r\nt=1\r\n\r\n[def]\r\nx=5\r\n"},
      // The first of two sections of that name.
      {"[abc]\r\nx=1\r\n[abc]\r\nx=2\r\n", "[abc]\r\nx=-1280\r\ny=300\r\nc=0000FF\r\nt=1\r\n[abc]\r\nx=2\r\n"},
      {"[abc]\r\n" + lines, "[abc]\r\n" + lines},
  };
  int n = 0;
  for (const auto& [before, after] : cases) {
    // A name of its own for each case keeps one case's file from becoming the starting point of
    // the next.
    const std::string name = "case" + std::to_string(++n) + ".ini";
    // Without a starting text the file is not created here, so write_task has to cope with a file
    // that does not exist yet.
    if (before) put(*before, name);
    write_task(*open(name), "abc", task);
    EXPECT_EQ(get(name), after) << (before ? *before : "no file");
  }
}

// Fixture for tests that go through the real main window. A test puts its task file and screen in
// place, calls start(), and then drives the controls or the virtual clock. Nothing here calls
// start(), because the task file has to be there first for the window to list its tasks.
class Tasks : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    // abc has two frames and def one, at different points, so the number and place of pointer
    // moves tell which script played. A pass of abc adds 2 to moves().
    put_named("abc", {{1, 1}, {2, 2}});
    put_named("def", {{3, 3}});
  }
  std::string task(const std::string& name, const std::string& key) {
    IniFile ini(platform().files(), platform().codec(), folder.file("btask.ini"));
    return ini.read_string(name, key, "<none>");
  }
  // Opens the task window and runs act on it, then closes it with its exit button.
  void with_task_window(const std::function<void(TForm_task&, Form&)>& act) {
    // The handler has to be set before the click below: that click opens the modal window, and act
    // runs inside it. By the time with_task_window returns, the window is closed, so the checks
    // after it see the final file and hotkeys.
    platform().on_modal = [&](Form& form) {
      act(*window().task_window, form);
      // act may have closed the window itself; the exit button is clicked only while the form is
      // still modal.
      if (static_cast<headless::HeadlessForm&>(form).in_modal()) platform().click(*form.find("sbu_taskexit"));
    };
    platform().click(control("sbu_task"));
  }
  // Selects by position in the list. A name that is not listed gives an index one past the last
  // item, so the script's file must exist before the window fills its list.
  void choose_script(Form& form, const std::string& name) {
    Control& box = *form.find("ComboBox_jbname");
    const auto items = box.items();
    platform().select(box, static_cast<int>(std::find(items.begin(), items.end(), name) - items.begin()));
  }
  // Needs an earlier click on SpeedButton_getcolor, since Ctrl+5 belongs to the task window only
  // after that request; until then press returns false. The ASSERT ends this helper and not the
  // calling test.
  void capture_at(Point p) {
    platform().set_cursor(p);
    ASSERT_TRUE(press(kModControl, '5'));
  }
};

TEST_F(Tasks, CaptureThroughTheWindowAndAddWritesThePointColourAndWait) {
  start();
  // The screen lies wholly left of the origin, so the captured x is negative and its sign has to
  // survive the label, the file and the way back.
  platform().set_screen(-1920, 0, 1920, 1080);
  platform().set_pixel({-1280, 300}, kPureRed);
  with_task_window([&](TForm_task& w, Form& form) {
    EXPECT_EQ(w.ComboBox_jbname->selected_index(), -1);
    // The answer is queued before the click because the question is asked, and has to be answered,
    // while the click is still running.
    platform().answer(MbResult::Yes);
    platform().click(*form.find("SpeedButton_getcolor"));
    EXPECT_EQ(last_box().text, "按Ctrl+5进行抓点颜色，选\"是\"则最小化程序进行抓点，选\"否\"直接进行抓点");
    EXPECT_TRUE(window().form().minimized());
    EXPECT_FALSE(static_cast<headless::HeadlessForm&>(form).shown());
    capture_at({-1280, 300});
    EXPECT_EQ(w.Label_xy->text(), "x-1280y300");
    EXPECT_EQ(w.Label_getcolor->text(), "0000FF");
    EXPECT_EQ(w.Panel_getcolor->color(), kPureRed);
    // Restoring the program from the tray brings the task window back.
    platform().send_message(window().form(), 1025, 100, 515);
    EXPECT_FALSE(window().form().minimized());
    EXPECT_TRUE(static_cast<headless::HeadlessForm&>(form).shown());
    choose_script(form, "abc");
    platform().click(*form.find("sbu_addtask"));
    EXPECT_EQ(w.ListBox_task->items(), (std::vector<std::string>{"abc"}));
  });
  // t=1 comes from the wait field, which this test leaves at its initial "1".
  EXPECT_EQ(folder.get("btask.ini"), "[abc]\r\nx=-1280\r\ny=300\r\nc=0000FF\r\nt=1\r\n");
  EXPECT_EQ(control("ListBox_task").items(), (std::vector<std::string>{"abc"}));
  // Closing the window gives Ctrl+5 back.
  EXPECT_FALSE(press(kModControl, '5'));
}

TEST_F(Tasks, AnImageTaskCapturesThePatchWithoutThePointerAndWritesItsImageAndKeysWithoutAColour) {
  put_ini("btask.ini", "[abc]\r\nx=1\r\ny=2\r\nc=00FF00\r\nt=1\r\n");
  start();
  platform().set_monitors({{0, 0, 1920, 1080}, {-1280, 0, 1280, 1024}});
  platform().set_monitor_dpis({96, 120});
  // A 40 x 30 patch at (-1000, 500), each pixel its own; the pointer is at its centre.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) platform().set_pixel({-1000 + x, 500 + y}, static_cast<uint32_t>(0x10000 + y * 40 + x));
  with_task_window([&](TForm_task& w, Form& form) {
    platform().click(*w.CheckBox_image);
    // Offered as the whole virtual screen.
    EXPECT_EQ(w.Edit_al->text(), "-1280");
    EXPECT_EQ(w.Edit_at->text(), "0");
    EXPECT_EQ(w.Edit_aw->text(), "3200");
    EXPECT_EQ(w.Edit_ah->text(), "1080");
    EXPECT_EQ(w.Edit_iw->text(), "32");
    platform().user_set_text(*w.Edit_iw, "40");
    platform().user_set_text(*w.Edit_ih, "30");
    platform().user_set_text(*w.Edit_p, "95");
    platform().click(*w.CheckBox_o);
    platform().answer(MbResult::No);
    platform().click(*form.find("SpeedButton_getcolor"));
    // While the pointer is away, the patch's first pixel changes: the copy is taken after.
    const double pressed = platform().now();
    platform().at(pressed + 150, [&] { platform().set_pixel({-1000, 500}, 0x123456); });
    capture_at({-980, 515});
    EXPECT_GE(platform().now() - pressed, 200);
    ASSERT_EQ(platform().pointer_moves().size(), 2u);
    const Point away = platform().pointer_moves()[0];
    EXPECT_TRUE(away.x < -1000 || away.x >= -960 || away.y < 500 || away.y >= 530) << away.x << "," << away.y;
    EXPECT_EQ(platform().pointer_moves()[1], (Point{-980, 515}));
    EXPECT_EQ(w.Label_xy->text(), "x-1000y500");
    ASSERT_EQ(w.Panel_image->picture().width, 40);
    EXPECT_EQ(w.Panel_image->picture().pixels[0], 0x123456u);
    choose_script(form, "abc");
    platform().click(*form.find("sbu_addtask"));
  });
  // No c: the colour task's goes; the area as offered; the capture's corner and monitor's DPI.
  EXPECT_EQ(folder.get("btask.ini"),
            "[abc]\r\nx=-1280\r\ny=0\r\nt=1\r\nw=3200\r\nh=1080\r\nimg=abc.bmp\r\np=95\r\no=1\r\n"
            "ix=-1000\r\niy=500\r\nidpi=120\r\n");
  const auto image = read_bmp(folder.get("jb_img/abc.bmp"));
  ASSERT_TRUE(std::holds_alternative<Image>(image));
  const Image& patch = std::get<Image>(image);
  EXPECT_EQ(patch.width, 40);
  EXPECT_EQ(patch.height, 30);
  EXPECT_EQ(patch.pixels[0], 0x123456u);
  EXPECT_EQ(patch.pixels[41], 0x10029u);
}

TEST_F(Tasks, AnImageTaskTheWatcherCouldNotSearchWellIsRefusedAndDeletingATaskDeletesItsImage) {
  start();
  with_task_window([&](TForm_task& w, Form& form) {
    platform().click(*w.CheckBox_image);
    choose_script(form, "abc");
    platform().click(*form.find("sbu_addtask"));
    EXPECT_EQ(last_box().text, "请按Ctrl+5截取图像！");
    platform().answer(MbResult::No);
    platform().click(*form.find("SpeedButton_getcolor"));
    platform().user_set_text(*w.Edit_iw, "513");
    capture_at({500, 500});
    EXPECT_EQ(last_box().text, "图像宽必须是1到512之间的整数！");
    platform().user_set_text(*w.Edit_iw, "512");
    platform().user_set_text(*w.Edit_ih, "512");
    capture_at({500, 500});
    const std::pair<std::vector<std::pair<Control*, const char*>>, const char*> cases[] = {
        {{{w.Edit_p, "49"}}, "相似度必须是50到100之间的整数！"},
        {{{w.Edit_p, "95"}, {w.Edit_al, "x"}}, "搜索区域的左和上必须是整数！"},
        {{{w.Edit_al, "0"}, {w.Edit_aw, "511"}}, "搜索区域不能小于图像！"},
        {{{w.Edit_aw, "1920"}}, "图像与搜索区域太大，一次搜索会超过2秒，请缩小搜索区域或降低相似度！"},
    };
    for (const auto& [fields, said] : cases) {
      for (const auto& [edit, text] : fields) platform().user_set_text(*edit, text);
      platform().click(*form.find("sbu_addtask"));
      EXPECT_EQ(last_box().text, said);
    }
    EXPECT_FALSE(std::filesystem::exists(folder.native("btask.ini")));
    // Within the bound: 512 x 512 over the whole screen at 99 %.
    platform().user_set_text(*w.Edit_p, "99");
    platform().click(*form.find("sbu_addtask"));
    EXPECT_TRUE(std::filesystem::exists(folder.native("jb_img/abc.bmp")));
    // Selected again: its fields come back; deleted: its image goes.
    platform().click(*w.CheckBox_image);
    platform().select(*w.ListBox_task, 0);
    EXPECT_TRUE(w.CheckBox_image->checked());
    EXPECT_EQ(w.Edit_p->text(), "99");
    EXPECT_EQ(w.Panel_image->picture().width, 512);
    platform().click(*form.find("SpeedButton1"));
  });
  EXPECT_EQ(folder.get("btask.ini"), "");
  EXPECT_FALSE(std::filesystem::exists(folder.native("jb_img/abc.bmp")));
}

TEST_F(Tasks, AddingForTheSameScriptAgainKeepsOneEntryWithTheNewPoint) {
  start();
  with_task_window([&](TForm_task&, Form& form) {
    // Each click on the capture button asks its question again, so each one needs an answer queued
    // ahead of it.
    platform().answer(MbResult::No);
    platform().click(*form.find("SpeedButton_getcolor"));
    platform().answer(MbResult::No);
    platform().click(*form.find("SpeedButton_getcolor"));  // a second request changes nothing
    choose_script(form, "abc");
    capture_at({10, 20});
    platform().click(*form.find("sbu_addtask"));
    capture_at({30, 40});
    platform().click(*form.find("sbu_addtask"));
  });
  // One section holding the second point shows that the second add overwrote the first. The colour
  // is 000000 because no pixel was set at either point.
  EXPECT_EQ(folder.get("btask.ini"), "[abc]\r\nx=30\r\ny=40\r\nc=000000\r\nt=1\r\n");
  // Two requests must not leave a second hold on Ctrl+5 behind: closing the window once frees it.
  EXPECT_FALSE(press(kModControl, '5'));
}

// The order of the checks matters: with neither point nor script the message is about the point,
// and the one about the script appears only once a point is captured.
TEST_F(Tasks, AddNeedsAPointAndAScriptDeleteNeedsASelection) {
  start();
  with_task_window([&](TForm_task&, Form& form) {
    platform().click(*form.find("sbu_addtask"));
    EXPECT_EQ(last_box().text, "请取得点的颜色！");
    platform().answer(MbResult::No);
    platform().click(*form.find("SpeedButton_getcolor"));
    capture_at({1, 1});
    platform().click(*form.find("sbu_addtask"));
    EXPECT_EQ(last_box().text, "请选择脚本！");
    platform().click(*form.find("SpeedButton1"));
    EXPECT_EQ(last_box().text, "请选择您要删除的任务！");
    EXPECT_EQ(last_box().caption, "提醒！");
  });
  // A refusal has to come before the file is touched; even an empty btask.ini would fail here.
  EXPECT_FALSE(std::filesystem::exists(folder.native("btask.ini")));
}

// The selection keeps its index, which now belongs to the next task: deleting a at 0 leaves b
// selected at 0. Deleting c, the last, leaves nothing at index 1, so the selection becomes -1.
TEST_F(Tasks, DeleteSelectsTheTaskThatFollowed) {
  put_ini("btask.ini", "[a]\r\nx=1\r\n[b]\r\nx=2\r\n[c]\r\nx=3\r\n");
  start();
  with_task_window([&](TForm_task& w, Form& form) {
    platform().select(*w.ListBox_task, 0);
    platform().click(*form.find("SpeedButton1"));
    EXPECT_EQ(w.ListBox_task->items(), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(w.ListBox_task->selected_index(), 0);
    platform().select(*w.ListBox_task, 1);
    platform().click(*form.find("SpeedButton1"));
    EXPECT_EQ(w.ListBox_task->selected_index(), -1);
  });
  EXPECT_EQ(folder.get("btask.ini"), "[b]\r\nx=2\r\n");
  EXPECT_EQ(control("ListBox_task").items(), (std::vector<std::string>{"b"}));
}

TEST_F(Tasks, WaitFieldTakesDigitsOnlyAndRefillsWithOne) {
  start();
  with_task_window([&](TForm_task& w, Form&) {
    platform().type_char(*w.Edit_rt, U'a');
    platform().type_char(*w.Edit_rt, 0x16);  // Ctrl+V
    EXPECT_EQ(w.Edit_rt->text(), "1");
    // One beep for each refused character, the letter and the paste.
    EXPECT_EQ(platform().beeps(), (std::vector<uint32_t>{0, 0}));
    // Backspace would empty the field, so it is refilled with "1". The whole text is selected so
    // that the next digit typed replaces the 1 instead of following it.
    platform().type_char(*w.Edit_rt, 8);
    EXPECT_EQ(w.Edit_rt->text(), "1");
    EXPECT_TRUE(static_cast<headless::HeadlessControl&>(*w.Edit_rt).selection_all());
  });
}

TEST_F(Tasks, ANameTheTaskFileCannotHoldIsRefused) {
  folder.put("jb_rec/\xF0\x9F\x98\x80.ini", "");  // U+1F600 has no code page 936 form
  start();
  with_task_window([&](TForm_task&, Form& form) {
    platform().answer(MbResult::No);
    platform().click(*form.find("SpeedButton_getcolor"));
    capture_at({1, 1});
    choose_script(form, "\xF0\x9F\x98\x80");
    platform().click(*form.find("sbu_addtask"));
    EXPECT_EQ(last_box().text, "该脚本名含有任务文件无法保存的字符，请换一个脚本名！");
  });
  EXPECT_FALSE(std::filesystem::exists(folder.native("btask.ini")));
}

TEST_F(Tasks, ANameThatWouldNotReadBackAsItsScriptIsRefused) {
  // " a" would become the task of "a" (section names are trimmed), "a]b" the task of "a".
  const std::pair<const char*, const char*> cases[] = {
      {" a", "文件名不能以空格开头!"},
      {"a]b", "该脚本名含有任务文件无法保存的字符，请换一个脚本名！"},
  };
  for (const auto& [name, message] : cases) folder.put(std::string("jb_rec/") + name + ".ini", "");
  // The script a must really exist: it is the one both names would end up playing if they were
  // written to the task file and read back.
  folder.put("jb_rec/a.ini", "");
  start();
  with_task_window([&](TForm_task&, Form& form) {
    platform().answer(MbResult::No);
    platform().click(*form.find("SpeedButton_getcolor"));
    capture_at({1, 1});
    for (const auto& [name, message] : cases) {
      choose_script(form, name);
      platform().click(*form.find("sbu_addtask"));
      EXPECT_EQ(last_box().text, message) << name;
    }
  });
  EXPECT_FALSE(std::filesystem::exists(folder.native("btask.ini")));
}

// The file stores the top left corner, not the captured point: x = 100 - 30/2 = 85 and y = 200 -
// 21/2 = 190, with halves rounded down. For a size of 1 the half is 0, so a single point is stored
// as captured.
TEST_F(Tasks, TheAreaIsCentredOnTheCaptureAndItsKeysFollowTheFour) {
  start();
  platform().set_pixel({100, 200}, kPureRed);
  with_task_window([&](TForm_task& w, Form& form) {
    EXPECT_EQ(w.Edit_v->text(), "0");
    EXPECT_EQ(w.Edit_w->text(), "1");
    EXPECT_EQ(w.Edit_h->text(), "1");
    EXPECT_FALSE(w.CheckBox_n->checked());
    platform().answer(MbResult::No);
    platform().click(*form.find("SpeedButton_getcolor"));
    capture_at({100, 200});
    choose_script(form, "abc");
    platform().user_set_text(*w.Edit_v, "5");
    platform().user_set_text(*w.Edit_w, "30");
    platform().user_set_text(*w.Edit_h, "21");
    platform().click(*w.CheckBox_n);
    platform().click(*form.find("sbu_addtask"));
    // The same capture as a single point again: the newer keys go.
    choose_script(form, "def");
    platform().click(*form.find("sbu_addtask"));
    platform().user_set_text(*w.Edit_v, "0");
    platform().user_set_text(*w.Edit_w, "1");
    platform().user_set_text(*w.Edit_h, "1");
    platform().click(*w.CheckBox_n);
    choose_script(form, "abc");
    platform().click(*form.find("sbu_addtask"));
  });
  // abc was first stored with the area and then again as a point, which moved its corner back to
  // 100, 200 and erased v, w, h and n. def was added in between and keeps the larger settings.
  EXPECT_EQ(folder.get("btask.ini"),
            "[abc]\r\nx=100\r\ny=200\r\nc=0000FF\r\nt=1\r\n"
            "[def]\r\nx=85\r\ny=190\r\nc=0000FF\r\nt=1\r\nv=5\r\nw=30\r\nh=21\r\nn=1\r\n");
}

// The second task has no v or n, a width that is no number and a height beyond the screen, so the
// fields show the defaults 0, 1 and unchecked, and the height cut to 1080. Returning to the first
// task shows that nothing of the second sticks.
TEST_F(Tasks, SelectingATaskShowsItsToleranceSizeAndCheckBoxAndKeepsTheCapture) {
  put_ini("btask.ini",
          "[abc]\r\nx=1\r\ny=1\r\nc=000000\r\nt=0\r\nv=9\r\nw=40\r\nh=50\r\nn=1\r\n"
          "[def]\r\nx=2\r\ny=2\r\nc=000000\r\nt=0\r\nw=abc\r\nh=99999\r\n");
  start();
  with_task_window([&](TForm_task& w, Form& form) {
    platform().answer(MbResult::No);
    platform().click(*form.find("SpeedButton_getcolor"));
    capture_at({7, 8});
    const std::pair<int, std::vector<std::string>> cases[] = {
        {0, {"9", "40", "50", "1"}}, {1, {"0", "1", "1080", "0"}}, {0, {"9", "40", "50", "1"}}};
    for (const auto& [index, fields] : cases) {
      platform().select(*w.ListBox_task, index);
      EXPECT_EQ((std::vector<std::string>{w.Edit_v->text(), w.Edit_w->text(), w.Edit_h->text(),
                                          w.CheckBox_n->checked() ? "1" : "0"}),
                fields)
          << index;
      // The captured point belongs to the next add, so looking through stored tasks must not
      // replace it with theirs.
      EXPECT_EQ(w.Label_xy->text(), "x7y8");
    }
    EXPECT_EQ(w.ListBox_task->items(), (std::vector<std::string>{"abc", "def"}));
  });
}

// Typed values are refused where values read from the file are silently pulled into range. The
// limits for width and height are those of the 1920 x 1080 screen, and the twenty-digit height
// must not overflow into an acceptable number.
TEST_F(Tasks, AToleranceOrSizeOutOfRangeIsRefusedWithItsMessage) {
  start();
  struct Case {
    const char* v;
    const char* w;
    const char* h;
    const char* message;
  };
  const Case cases[] = {
      {"256", "1", "1", "容差必须是0到255之间的整数！"},
      {"", "1", "1", "容差必须是0到255之间的整数！"},
      {"-1", "1", "1", "容差必须是0到255之间的整数！"},
      {"0", "0", "1", "宽必须是1到1920之间的整数！"},
      {"0", "1921", "1", "宽必须是1到1920之间的整数！"},
      {"0", "1", "", "高必须是1到1080之间的整数！"},
      {"0", "1", "1081", "高必须是1到1080之间的整数！"},
      {"0", "1", "99999999999999999999", "高必须是1到1080之间的整数！"},
  };
  with_task_window([&](TForm_task& w, Form& form) {
    platform().answer(MbResult::No);
    platform().click(*form.find("SpeedButton_getcolor"));
    capture_at({7, 8});
    choose_script(form, "abc");
    for (const Case& c : cases) {
      platform().user_set_text(*w.Edit_v, c.v);
      platform().user_set_text(*w.Edit_w, c.w);
      platform().user_set_text(*w.Edit_h, c.h);
      // Several cases share a message, so the text alone could be left over from the case before;
      // the count proves that this click opened exactly one box.
      const size_t boxes = box_count();
      platform().click(*form.find("sbu_addtask"));
      ASSERT_EQ(box_count(), boxes + 1) << c.v << " " << c.w << " " << c.h;
      EXPECT_EQ(last_box().text, c.message);
      EXPECT_EQ(last_box().caption, "提醒！");
    }
    // The bounds themselves are taken.
    platform().user_set_text(*w.Edit_v, "255");
    platform().user_set_text(*w.Edit_w, "1920");
    platform().user_set_text(*w.Edit_h, "1080");
    platform().click(*form.find("sbu_addtask"));
    // Letters do not go into the fields.
    platform().type_char(*w.Edit_v, U'a');
    EXPECT_EQ(w.Edit_v->text(), "255");
  });
  // Centring may put the corner off the screen: 7 - 1920/2 = -953 and 8 - 1080/2 = -532. Such a
  // corner is stored as it is, not cut to the screen.
  EXPECT_EQ(folder.get("btask.ini"), "[abc]\r\nx=-953\r\ny=-532\r\nc=000000\r\nt=1\r\nv=255\r\nw=1920\r\nh=1080\r\n");
}

// The main window as the task window and its watcher see it.
struct FakeTaskWindowView final : TaskListView, TaskWatcherView, PlayerView {
  explicit FakeTaskWindowView(Platform& platform) : window(platform.ui().create_form({.window_class = "Fake"})) {}
  void show_tasks(const std::vector<std::string>& names) override {
    std::string text = "tasks";
    for (const std::string& n : names) text += " " + n;
    calls.push_back(text);
  }
  void show_watching(bool on) override { calls.push_back(on ? "watcher on" : "watcher off"); }
  int speed() override { return 0; }
  bool task_watcher_on() override { return false; }

  std::unique_ptr<Form> window;
  std::vector<std::string> calls;
};

TEST_F(Tasks, TheWindowGivesItsListAndWatcherSwitchesToItsViewAndSaysWhenItHasClosed) {
  put_ini("btask.ini", "[def]\r\nx=1\r\ny=1\r\nc=000000\r\nt=0\r\n");
  ProgramState state;
  state.app_path = folder.path() + "/";
  state.task_ini = std::make_unique<IniFile>(platform().files(), platform().codec(), folder.file("btask.ini"));
  FakeTaskWindowView view(platform());
  TaskList tasks(&view);
  Playback playback(platform(), state);
  TaskWatcher watcher(platform(), state, tasks, playback, view, view,
                      platform().ui().create_timer(*view.window, 500, false));
  int closed = 0;
  {
    TForm_task w(platform(), state, *view.window, watcher, tasks);
    w.on_closed = [&] { ++closed; };
    platform().on_modal = [&](Form& form) {
      platform().set_cursor({7, 8});
      w.capture();
      choose_script(form, "abc");
      platform().click(*form.find("sbu_addtask"));
      platform().click(*form.find("sbu_statask"));
      platform().click(*form.find("sbu_stoptask"));
      platform().click(*form.find("sbu_taskexit"));
    };
    w.show_modal();
  }
  EXPECT_EQ(view.calls, (std::vector<std::string>{"tasks def abc", "watcher on", "watcher off"}));
  EXPECT_EQ(task("abc", "x"), "7");
  EXPECT_GE(closed, 1);
}

class Watcher : public Tasks {
 protected:
  // Call it after start(), which creates the window. The first look comes one period later, at 500
  // ms on the virtual clock when nothing has run before.
  void watch() { window().watcher().start(); }
};

TEST_F(Watcher, PlaysWhenThePointShowsTheColourAndNotBefore) {
  put_ini("btask.ini", "[abc]\r\nx=5\r\ny=6\r\nc=0000FF\r\nt=0\r\n");
  start();
  watch();
  // The ticks up to here find the point black. The pixel turns red between two ticks, so the play
  // has to come from the next one.
  platform().run_until(1600);
  EXPECT_EQ(moves(), 0u);
  platform().set_pixel({5, 6}, kPureRed);
  platform().run_until(2020);
  EXPECT_EQ(moves(), 2u);  // the tick at 2000 played both frames
  EXPECT_EQ(platform().pointer_moves().front(), (Point{1, 1}));
}

TEST_F(Watcher, KeepsTheScreenFromTickToTickAndLetsItGoForAPlaybackAndAStop) {
  put_ini("btask.ini", "[abc]\r\nx=5\r\ny=6\r\nc=0000FF\r\nt=0\r\n");
  start();
  EXPECT_FALSE(platform().screen_kept());
  watch();
  platform().run_until(600);
  EXPECT_TRUE(platform().screen_kept());
  platform().set_pixel({5, 6}, kPureRed);
  platform().run_until(1100);
  EXPECT_EQ(moves(), 2u);
  EXPECT_EQ(platform().moves_while_screen_kept(), 0);
  platform().set_pixel({5, 6}, 0);
  platform().run_until(1600);
  EXPECT_TRUE(platform().screen_kept());
  window().watcher().stop();
  EXPECT_FALSE(platform().screen_kept());
}

TEST_F(Watcher, LowerCaseColourTextsNeverMatchAndMissingKeysUseZero) {
  // Two separate reasons not to match: abc has the right colour in lower case, and def has no x, y
  // or c. def falls back to the point 0, 0, which is black and reads "000000"; its missing colour
  // must not equal that text, and must not raise an error box either.
  put_ini("btask.ini", "[abc]\r\nx=5\r\ny=6\r\nc=0000ff\r\nt=0\r\n[def]\r\nt=0\r\n");
  platform().set_pixel({5, 6}, kPureRed);
  start();
  watch();
  platform().run_until(3000);
  EXPECT_EQ(moves(), 0u);
  EXPECT_TRUE(platform().boxes().empty());
}

// The wait belongs to the task that played, and the sweep goes on after it inside the same tick:
// 540 + 1000 + 20 = 1560 for def's first frame. Starting def without the wait would give the same
// moves but much earlier.
TEST_F(Watcher, TwoMatchingTasksPlayInOrderInOneTickWithTheirWaits) {
  put_ini("btask.ini", "[abc]\r\nx=5\r\ny=6\r\nc=0000FF\r\nt=1\r\n[def]\r\nx=5\r\ny=6\r\nc=0000FF\r\nt=0\r\n");
  platform().set_pixel({5, 6}, kPureRed);
  start();
  watch();
  platform().run_until(1560);
  // abc at 500: frames at 520 and 540, then its 1 s wait; def in the same tick: 1560.
  EXPECT_EQ(platform().pointer_moves(), (std::vector<Point>{{1, 1}, {2, 2}, {3, 3}}));
}

TEST_F(Watcher, TicksDuringAPlaybackPlayNothingAndTheWaitHoldsTheTaskBack) {
  put_ini("btask.ini", "[abc]\r\nx=5\r\ny=6\r\nc=0000FF\r\nt=3\r\n");
  platform().set_pixel({5, 6}, kPureRed);
  start();
  watch();
  // A single-point task costs one pixel read per look, so the difference in reads counts how often
  // tasks were looked at, even where nothing played.
  const int reads_before = platform().pixel_reads();
  platform().run_until(3600);
  // One pass at 500 (frames until 540, wait until 3540); the ticks due meanwhile do not start
  // over inside it.
  EXPECT_EQ(moves(), 2u);
  EXPECT_EQ(platform().pixel_reads() - reads_before, 1);
  platform().run_until(4100);
  EXPECT_EQ(moves(), 4u);  // the first tick after the wait plays again
}

TEST_F(Watcher, AltFDuringAPlaybackSkipsTheWait) {
  put_ini("btask.ini", "[abc]\r\nx=5\r\ny=6\r\nc=0000FF\r\nt=5\r\n");
  platform().set_pixel({5, 6}, kPureRed);
  start();
  watch();
  // At 510 the tick of 500 is playing but its first frame is not due until 520. Both frames still
  // play: Alt+F switches the watcher off and drops the wait, and the recording under way runs to
  // its end. With the wait, playing() would stay true for about five seconds more.
  platform().at(510, [this] { press(kModAlt, 'F'); });
  platform().run_until(600);
  EXPECT_EQ(moves(), 2u);
  EXPECT_FALSE(playback().playing());
  EXPECT_EQ(control("SB_main").panel_text(2), "任务:未启");
}

TEST_F(Watcher, AltFDuringAPlaybackEndsTheTickThere) {
  put_ini("btask.ini", "[abc]\r\nx=5\r\ny=6\r\nc=0000FF\r\nt=0\r\n[def]\r\nx=5\r\ny=6\r\nc=0000FF\r\nt=0\r\n");
  platform().set_pixel({5, 6}, kPureRed);
  start();
  watch();
  // def matches as well and would follow abc in the same tick, so the sweep has to check after a
  // playback whether the watcher is still on.
  platform().at(510, [this] { press(kModAlt, 'F'); });
  platform().run_until(2000);
  EXPECT_EQ(platform().pointer_moves(), (std::vector<Point>{{1, 1}, {2, 2}})) << "def played after the stop";
}

TEST_F(Watcher, AltFDuringALongSweepEndsItAfterItsSlice) {
  std::string tasks;
  constexpr int kTasks = 20000;
  // The screen stays black here, so no task matches and the sweep is pure looking. Its length
  // matters: handled in one go, the key press would have to wait for 20000 reads.
  for (int i = 0; i < kTasks; ++i) tasks += "[t" + std::to_string(i) + "]\r\nx=5\r\ny=6\r\nc=0000FF\r\n";
  put_ini("btask.ini", tasks);
  start();
  const int reads_before = platform().pixel_reads();
  watch();
  // Due with the watcher's first tick and queued behind it, as a key press during the tick is.
  std::unique_ptr<Timer> key = platform().ui().create_timer(window().form(), 500, true);
  key->on_timer = [&] {
    key->set_enabled(false);
    press(kModAlt, 'F');
  };
  platform().run_until(600);
  EXPECT_FALSE(window().task_watcher_on());
  EXPECT_EQ(control("SB_main").panel_text(2), "任务:未启");
  // A tick looks at one slice of tasks and then returns to the message loop, where the waiting key
  // press is handled. Exactly one slice of reads means the stop took effect before the next slice.
  EXPECT_EQ(platform().pixel_reads() - reads_before, kTasksPerSlice) << "the tick went on after the stop";
}

// With 64 tasks to a slice, 200 tasks take four ticks: 64, 64, 64 and 8. The later slices follow
// at the short interval, so the sweep that begins at 500 is over before 700, and the next begins a
// full period later.
TEST_F(Watcher, ALongListIsSweptInSlicesToItsEndOncePerPeriod) {
  std::string tasks;
  constexpr int kTasks = 200;
  // Starts at 1 so that these 199 tasks and the matching abc at the very end make 200.
  for (int i = 1; i < kTasks; ++i) tasks += "[t" + std::to_string(i) + "]\r\nx=5\r\ny=6\r\nc=123456\r\n";
  put_ini("btask.ini", tasks + "[abc]\r\nx=5\r\ny=6\r\nc=0000FF\r\nt=0\r\n");
  platform().set_pixel({5, 6}, kPureRed);
  start();
  const int reads_before = platform().pixel_reads();
  watch();
  platform().run_until(700);
  EXPECT_EQ(moves(), 2u) << "the sweep never reached the last task";
  EXPECT_EQ(platform().pixel_reads() - reads_before, kTasks) << "not one look at every task";
  platform().run_until(1300);
  EXPECT_EQ(moves(), 4u);
  EXPECT_EQ(platform().pixel_reads() - reads_before, 2 * kTasks);
}

TEST_F(Watcher, ATaskNamedAfterAPathPlaysTheScratchRecordingNotTheFileOutside) {
  put_ini("btask.ini", "[..\\x]\r\nx=5\r\ny=6\r\nc=0000FF\r\nt=0\r\n");
  // jb_rec\..\x.ini is x.ini in the program folder.
  folder.put("x.ini", script_text({{7, 7}}));
  // The scratch recording and the outside file move to different points, so the one move recorded
  // shows which of them was played.
  put_scratch({{1, 1}});
  platform().set_pixel({5, 6}, kPureRed);
  start();
  watch();
  platform().run_until(560);
  EXPECT_EQ(platform().pointer_moves(), (std::vector<Point>{{1, 1}}));
}

TEST_F(Watcher, AnEarlierStopDoesNotSilenceTheTasks) {
  put_ini("btask.ini", "[abc]\r\nx=5\r\ny=6\r\nc=0000FF\r\nt=0\r\n");
  platform().set_pixel({5, 6}, kPureRed);
  start();
  // A stop with nothing playing must not leave a request behind that would end the next playback
  // before its first frame.
  playback().stop();
  watch();
  platform().run_until(560);
  EXPECT_EQ(moves(), 2u);
}

TEST_F(Watcher, ABrokenCoordinateIsReportedAtEveryTickAndLaterTasksWait) {
  put_ini("btask.ini", "[abc]\r\nx=5a\r\ny=6\r\nc=0000FF\r\n[def]\r\nx=5\r\ny=6\r\nc=0000FF\r\nt=0\r\n");
  platform().set_pixel({5, 6}, kPureRed);
  start();
  watch();
  platform().run_until(1100);
  // One box for the tick at 500 and one for 1000. The error ends the tick at the first task, so
  // def is not reached although its point matches, and the watcher stays on and tries again.
  ASSERT_EQ(box_count(), 2u);
  EXPECT_EQ(last_box().text, "'5a' is not a valid integer value.");
  EXPECT_EQ(moves(), 0u);
  EXPECT_TRUE(window().task_watcher_on());
}

TEST_F(Watcher, ARefillDuringAPlaybackNeverReadsPastTheEnd) {
  put_ini("btask.ini", "[abc]\r\nx=5\r\ny=6\r\nc=0000FF\r\nt=0\r\n[def]\r\nx=5\r\ny=6\r\nc=0000FF\r\nt=0\r\n");
  platform().set_pixel({5, 6}, kPureRed);
  start();
  watch();
  platform().at(510, [this] {
    folder.put("btask.ini", "");
    window().tasks().refresh(*window().state.task_ini);
  });
  platform().run_until(600);
  EXPECT_EQ(moves(), 2u);
  EXPECT_TRUE(platform().boxes().empty());
}

TEST_F(Watcher, ATaskAddedWhileItRunsIsSweptAtTheNextTick) {
  put_ini("btask.ini", "[def]\r\nx=9\r\ny=9\r\nc=0000FF\r\nt=0\r\n");
  platform().set_pixel({5, 6}, kPureRed);
  start();
  watch();
  platform().run_until(600);
  with_task_window([&](TForm_task&, Form& form) {
    platform().answer(MbResult::No);
    platform().click(*form.find("SpeedButton_getcolor"));
    capture_at({5, 6});
    choose_script(form, "abc");
    platform().click(*form.find("sbu_addtask"));
  });
  ASSERT_TRUE(window().task_watcher_on());
  platform().run_until(990);
  EXPECT_EQ(moves(), 0u);
  // The tick at 1000 plays it: frames at 1020 and 1040.
  platform().run_until(1060);
  EXPECT_EQ(moves(), 2u);
}

// Tasks that play when their colour goes; abc's script puts the pointer at (1, 1) and (2, 2).
class WhenGone : public Watcher {
 protected:
  // Must stay the same rectangle as x, y, w and h in gone_task: if the fill were smaller or
  // shifted, red left elsewhere in the area would still count as the colour being there.
  static constexpr ScreenRect kArea{100, 100, 20, 20};
  void show(bool on) { platform().fill_pixels(kArea, on ? kPureRed : 0); }
  void show_at(double ms, bool on) {
    platform().at(ms, [this, on] { show(on); });
  }
  // n=1 turns the task round so that it plays when the colour leaves. The area is large enough
  // that show(false) has to clear all 400 pixels before the colour counts as gone.
  static std::string gone_task(const std::string& name, int wait = 0) {
    return "[" + name + "]\r\nx=100\r\ny=100\r\nc=0000FF\r\nt=" + std::to_string(wait) + "\r\nw=20\r\nh=20\r\nn=1\r\n";
  }
};

TEST_F(WhenGone, AColourNeverSeenNeverFiresAndOneSeenFiresOnceItHasGone) {
  put_ini("btask.ini", gone_task("abc"));
  start();
  watch();
  // Started while the colour is absent: nothing, however long.
  platform().run_until(2600);
  EXPECT_EQ(moves(), 0u);
  // The colour comes: still nothing while it is there.
  show_at(2700, true);
  platform().run_until(4600);
  EXPECT_EQ(moves(), 0u);
  // It goes: the first tick after plays once, and no more while it stays away.
  show_at(4700, false);
  // The colour goes at 4700, the tick at 5000 notices, and the two frames play at 5020 and 5040.
  // Firing uses up the sighting, which is why the ticks until 8000 add nothing.
  platform().run_until(5040);
  EXPECT_EQ(moves(), 2u);
  platform().run_until(8000);
  EXPECT_EQ(moves(), 2u);
}

TEST_F(WhenGone, ItFiresAgainOnlyAfterTheColourHasComeBackAndGoneAgain) {
  put_ini("btask.ini", gone_task("abc", 1));
  show(true);
  start();
  watch();
  show_at(700, false);  // seen at 500, gone at 1000: plays, then its one-second wait
  show_at(1300, true);  // back during the wait, seen at the first tick after it
  // Only the first disappearance has played so far. The return at 1300 falls into the wait, and a
  // tick before 3200 must see the red again, or the second disappearance would not count.
  platform().run_until(2900);
  EXPECT_EQ(moves(), 2u);
  show_at(3200, false);  // gone again: plays again
  platform().run_until(3600);
  EXPECT_EQ(moves(), 4u);
  platform().run_until(7000);
  EXPECT_EQ(moves(), 4u);
}

TEST_F(WhenGone, AStopAndAStartForgetTheColourSeen) {
  put_ini("btask.ini", gone_task("abc"));
  show(true);
  start();
  watch();
  // The ticks at 500 and 1000 have seen the red. After Alt+F the colour goes while nobody watches;
  // if the restart kept the old sighting, its first tick would play.
  platform().run_until(1100);
  press(kModAlt, 'F');
  show(false);
  watch();
  platform().run_until(3000);
  EXPECT_EQ(moves(), 0u);
}

// Each key of the condition, a task of its own: the colour, seen under the task's first form,
// does not show under the changed one, so a memory that kept it would take the change for the
// colour gone, and play the task's script at its own point.
TEST_F(WhenGone, ATaskChangedAfterItsColourWasSeenStartsOverAsANewTask) {
  // One pixel near red, in the area's last column and row, within the tolerance of 10.
  const std::string seen = "x=100\r\ny=100\r\nc=0000FF\r\nt=0\r\nv=10\r\nw=20\r\nh=20\r\nn=1\r\n";
  const std::pair<std::string, std::string> changes[] = {
      {"x=100", "x=120"}, {"y=100", "y=120"}, {"c=0000FF", "c=00FF00"},
      {"v=10", "v=0"},    {"w=20", "w=19"},   {"h=20", "h=19"},
  };
  std::string before, after;
  std::map<int32_t, std::string> played_by;  // by the x of the script's one frame
  for (const auto& [was, is] : changes) {
    const std::string name = is.substr(0, 1);
    const int32_t own = static_cast<int32_t>(10 + played_by.size());
    played_by[own] = was + " becoming " + is;
    put_named(name, {{own, 10}});
    before += "[" + name + "]\r\n" + seen;
    std::string changed = seen;
    changed.replace(changed.find(was), was.size(), is);
    after += "[" + name + "]\r\n" + changed;
  }
  platform().set_pixel({119, 119}, 0x0000F5);
  // Else a row would catch nothing.
  put_ini("before.ini", before);
  put_ini("after.ini", after);
  IniFile first(platform().files(), platform().codec(), folder.file("before.ini"));
  IniFile second(platform().files(), platform().codec(), folder.file("after.ini"));
  std::vector<uint32_t> pixels;
  for (const auto& [was, is] : changes) {
    const std::string name = is.substr(0, 1);
    EXPECT_TRUE(task_shows_colour(platform().desktop(), read_task(first, name), pixels)) << was;
    EXPECT_FALSE(task_shows_colour(platform().desktop(), read_task(second, name), pixels)) << is;
  }
  put_ini("btask.ini", before);
  start();
  watch();
  platform().run_until(600);
  platform().at(700, [&] { put_ini("btask.ini", after); });
  platform().run_until(3000);
  for (const Point& p : platform().pointer_moves()) ADD_FAILURE() << "played after " << played_by[p.x];
}

TEST_F(WhenGone, AColourThatWentDuringAnotherPlaybackFiresAtTheNextTickAfterIt) {
  // def (at the point 5, 6) plays with a wait of 2 s; meanwhile abc's colour goes.
  put_ini("btask.ini", gone_task("abc") + "[def]\r\nx=5\r\ny=6\r\nc=0000FF\r\nt=2\r\n");
  // Both colours show at the tick of 500: abc comes first and is merely noted as seen, then def
  // plays its one frame and waits. Clearing def's point at 600 as well keeps def from playing a
  // second time.
  show(true);
  platform().set_pixel({5, 6}, kPureRed);
  start();
  watch();
  platform().at(600, [this] {
    show(false);
    platform().set_pixel({5, 6}, 0);
  });
  platform().run_until(2500);
  // def from 500 to its wait's end at 2520; abc not yet.
  EXPECT_EQ(platform().pointer_moves(), (std::vector<Point>{{3, 3}}));
  platform().run_until(3100);
  EXPECT_EQ(platform().pointer_moves(), (std::vector<Point>{{3, 3}, {1, 1}, {2, 2}}));
}

// The slice counts tasks and not pixels, so 200 x 200 areas are split like single points: 64, 64
// and 2. next_task() returning to 0 marks a finished sweep.
TEST_F(Watcher, AreaTasksTakeOneCopyEachAndTheSweepKeepsItsSlices) {
  std::string tasks;
  constexpr int kTasks = 130;
  for (int i = 0; i < kTasks; ++i)
    tasks += "[t" + std::to_string(i) + "]\r\nx=0\r\ny=0\r\nc=123456\r\nv=3\r\nw=200\r\nh=200\r\n";
  put_ini("btask.ini", tasks);
  start();
  watch();
  platform().run_until(500);
  EXPECT_EQ(platform().screen_copies(), kTasksPerSlice);
  EXPECT_EQ(window().watcher().next_task(), kTasksPerSlice);
  platform().run_until(700);
  EXPECT_EQ(platform().screen_copies(), kTasks);
  EXPECT_EQ(window().watcher().next_task(), 0);
}

struct FakeTaskWatcherView final : TaskWatcherView, PlayerView {
  int speed() override { return 0; }
  bool task_watcher_on() override { return true; }
  void show_watching(bool) override {}
};

// The watcher's tick with a view of its own and no main window.
class WatcherAlone : public Tasks {
 protected:
  void SetUp() override {
    Tasks::SetUp();
    state.app_path = folder.path() + "/";
    state.task_ini = std::make_unique<IniFile>(platform().files(), platform().codec(), folder.file("btask.ini"));
  }
  // Runs the timer's handler directly. A playback started by the tick, its wait included, is over
  // when this returns.
  void tick() { watcher.Timer_taskTimer(); }

  ProgramState state;
  FakeTaskWatcherView view;
  TaskList tasks;
  std::unique_ptr<Form> form = platform().ui().create_form({.window_class = "Fake"});
  Playback playback{platform(), state};
  TaskWatcher watcher{platform(), state, tasks, playback, view, view, platform().ui().create_timer(*form, 500, false)};
};

TEST_F(WatcherAlone, ATickWhileItsReportIsOpenOrInsideAnotherTickLooksAtNothing) {
  put_ini("btask.ini", "[bad]\r\nx=5a\r\n[abc]\r\nx=5\r\ny=6\r\nc=0000FF\r\nt=0\r\n");
  platform().set_pixel({5, 6}, kPureRed);
  // While the report of the broken task is open, a tick looks at nothing.
  tasks = TaskList({"bad", "abc"});
  int reads_in_report = -1;
  platform().set_error_report([&](const std::string&) {
    const int before = platform().pixel_reads();
    tick();
    reads_in_report = platform().pixel_reads() - before;
  });
  tick();
  EXPECT_EQ(reads_in_report, 0);
  EXPECT_EQ(moves(), 0u);
  // A tick that fires inside the playback of another looks at nothing either.
  tasks = TaskList({"abc"});
  int reads_in_tick = -1;
  platform().at(platform().now() + 10, [&] {
    const int before = platform().pixel_reads();
    tick();
    reads_in_tick = platform().pixel_reads() - before;
  });
  tick();
  EXPECT_EQ(reads_in_tick, 0);
  EXPECT_EQ(moves(), 2u);
  // Once it is over, the next one looks again.
  tick();
  EXPECT_EQ(moves(), 4u);
}

TEST_F(WatcherAlone, ASweepGoesOnWhereItsSliceEndedAtTheShortIntervalThenStartsOver) {
  std::vector<std::string> names(130, "t");
  for (int i = 0; i < 130; ++i) names[static_cast<size_t>(i)] += std::to_string(i);
  tasks = TaskList(names);
  const std::pair<int, int> after_tick[] = {{64, kSliceGapMs}, {128, kSliceGapMs}, {0, kWatcherPeriodMs}};
  for (const auto& [next, interval] : after_tick) {
    tick();
    EXPECT_EQ(watcher.next_task(), next);
    EXPECT_EQ(watcher.tick_interval_ms(), interval);
  }
}

}  // namespace
}  // namespace qzr::testing
