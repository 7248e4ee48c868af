// Pixel-colour tasks: colour texts, the task window with its capture, and the watcher's tick.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "core/errors.h"
#include "hotkeys/hotkey_ids.h"
#include "ini/ini_file.h"
#include "script/playback.h"
#include "tasks/color.h"
#include "tasks/task_format.h"
#include "tasks/task_watcher.h"
#include "tasks/task_window.h"
#include "ini_fixture.h"
#include "script_fixture.h"
#include "state/program_state.h"

namespace qzr::testing {
namespace {

constexpr uint32_t kPureRed = 0x0000FF;

TEST(ColorText, BlueGreenRedInAtLeastSixUpperCaseDigits) {
  const std::pair<uint32_t, const char*> cases[] = {
      {0x0000FF, "0000FF"}, {0xFF0000, "FF0000"}, {0xFFFFFF, "FFFFFF"},
      {0x000000, "000000"}, {0x0A0B0C, "0A0B0C"}, {0xFFFFFFFF, "FFFFFFFF"}};
  for (const auto& [color, text] : cases) EXPECT_EQ(color_text(color), text);
}

using TaskFile = IniTest;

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
    const std::string name = "case" + std::to_string(++n) + ".ini";
    if (before) put(*before, name);
    write_task(*open(name), "abc", task);
    EXPECT_EQ(get(name), after) << (before ? *before : "no file");
  }
}

class Tasks : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    put_named("abc", {{1, 1}, {2, 2}});
    put_named("def", {{3, 3}});
  }
  std::string task(const std::string& name, const std::string& key) {
    IniFile ini(platform().files(), platform().codec(), folder.file("btask.ini"));
    return ini.read_string(name, key, "<none>");
  }
  // Opens the task window and runs act on it, then closes it with its exit button.
  void with_task_window(const std::function<void(TForm_task&, Form&)>& act) {
    platform().on_modal = [&](Form& form) {
      act(*window().task_window, form);
      if (static_cast<headless::HeadlessForm&>(form).in_modal()) platform().click(*form.find("sbu_taskexit"));
    };
    platform().click(control("sbu_task"));
  }
  void choose_script(Form& form, const std::string& name) {
    Control& box = *form.find("ComboBox_jbname");
    const auto items = box.items();
    platform().select(box, static_cast<int>(std::find(items.begin(), items.end(), name) - items.begin()));
  }
  void capture_at(Point p) {
    platform().set_cursor(p);
    ASSERT_TRUE(press(kModControl, '5'));
  }
};

TEST_F(Tasks, CaptureThroughTheWindowAndAddWritesThePointColourAndWait) {
  start();
  platform().set_screen(-1920, 0, 1920, 1080);
  platform().set_pixel({-1280, 300}, kPureRed);
  with_task_window([&](TForm_task& w, Form& form) {
    EXPECT_EQ(w.ComboBox_jbname->selected_index(), -1);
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
  EXPECT_EQ(folder.get("btask.ini"), "[abc]\r\nx=-1280\r\ny=300\r\nc=0000FF\r\nt=1\r\n");
  EXPECT_EQ(control("ListBox_task").items(), (std::vector<std::string>{"abc"}));
  // Closing the window gives Ctrl+5 back.
  EXPECT_FALSE(press(kModControl, '5'));
}

TEST_F(Tasks, AddingForTheSameScriptAgainKeepsOneEntryWithTheNewPoint) {
  start();
  with_task_window([&](TForm_task&, Form& form) {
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
  EXPECT_EQ(folder.get("btask.ini"), "[abc]\r\nx=30\r\ny=40\r\nc=000000\r\nt=1\r\n");
  EXPECT_FALSE(press(kModControl, '5'));
}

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
  EXPECT_FALSE(std::filesystem::exists(folder.native("btask.ini")));
}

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
    EXPECT_EQ(platform().beeps(), (std::vector<uint32_t>{0, 0}));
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

// The main window as the task window and its watcher see it.
struct FakeTaskWindowView final : TaskWindowView, TaskWatcherView, PlayerView {
  explicit FakeTaskWindowView(Platform& platform) : window(platform.ui().create_form({.window_class = "Fake"})) {}
  void show_tasks(const std::vector<std::string>& names) override {
    std::string text = "tasks";
    for (const std::string& n : names) text += " " + n;
    calls.push_back(text);
  }
  void show_watching(bool on) override { calls.push_back(on ? "watcher on" : "watcher off"); }
  int task_count() override { return 0; }
  std::string task_name(int) override { return ""; }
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
  Playback playback(platform(), state);
  TaskWatcher watcher(platform(), state, playback, view, view, platform().ui().create_timer(*view.window, 500, false));
  int closed = 0;
  {
    TForm_task w(platform(), state, *view.window, watcher, view);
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
  void watch() { window().watcher().start(); }
};

TEST_F(Watcher, PlaysWhenThePointShowsTheColourAndNotBefore) {
  put_ini("btask.ini", "[abc]\r\nx=5\r\ny=6\r\nc=0000FF\r\nt=0\r\n");
  start();
  watch();
  platform().run_until(1600);
  EXPECT_EQ(moves(), 0u);
  platform().set_pixel({5, 6}, kPureRed);
  platform().run_until(2020);
  EXPECT_EQ(moves(), 2u);  // the tick at 2000 played both frames
  EXPECT_EQ(platform().pointer_moves().front(), (Point{1, 1}));
}

TEST_F(Watcher, LowerCaseColourTextsNeverMatchAndMissingKeysUseZero) {
  put_ini("btask.ini", "[abc]\r\nx=5\r\ny=6\r\nc=0000ff\r\nt=0\r\n[def]\r\nt=0\r\n");
  platform().set_pixel({5, 6}, kPureRed);
  start();
  watch();
  platform().run_until(3000);
  EXPECT_EQ(moves(), 0u);
  EXPECT_TRUE(platform().boxes().empty());
}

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
  platform().at(510, [this] { press(kModAlt, 'F'); });
  platform().run_until(2000);
  EXPECT_EQ(platform().pointer_moves(), (std::vector<Point>{{1, 1}, {2, 2}})) << "def played after the stop";
}

TEST_F(Watcher, AltFDuringALongSweepEndsItAfterItsSlice) {
  std::string tasks;
  constexpr int kTasks = 20000;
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
  EXPECT_EQ(platform().pixel_reads() - reads_before, kTasksPerSlice) << "the tick went on after the stop";
}

TEST_F(Watcher, ALongListIsSweptInSlicesToItsEndOncePerPeriod) {
  std::string tasks;
  constexpr int kTasks = 200;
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
  platform().at(510, [this] { control("ListBox_task").set_items({}); });
  platform().run_until(600);
  EXPECT_EQ(moves(), 2u);
  EXPECT_TRUE(platform().boxes().empty());
}

struct FakeTaskWatcherView final : TaskWatcherView, PlayerView {
  int speed() override { return 0; }
  bool task_watcher_on() override { return true; }
  int task_count() override { return static_cast<int>(names.size()); }
  std::string task_name(int index) override { return names[static_cast<size_t>(index)]; }
  void show_watching(bool) override {}

  std::vector<std::string> names;
};

// The watcher's tick with a view of its own and no main window.
class WatcherAlone : public Tasks {
 protected:
  void SetUp() override {
    Tasks::SetUp();
    state.app_path = folder.path() + "/";
    state.task_ini = std::make_unique<IniFile>(platform().files(), platform().codec(), folder.file("btask.ini"));
  }
  void tick() { watcher.Timer_taskTimer(); }

  ProgramState state;
  FakeTaskWatcherView view;
  std::unique_ptr<Form> form = platform().ui().create_form({.window_class = "Fake"});
  Playback playback{platform(), state};
  TaskWatcher watcher{platform(), state, playback, view, view, platform().ui().create_timer(*form, 500, false)};
};

TEST_F(WatcherAlone, ATickWhileItsReportIsOpenOrInsideAnotherTickLooksAtNothing) {
  put_ini("btask.ini", "[bad]\r\nx=5a\r\n[abc]\r\nx=5\r\ny=6\r\nc=0000FF\r\nt=0\r\n");
  platform().set_pixel({5, 6}, kPureRed);
  // While the report of the broken task is open, a tick looks at nothing.
  view.names = {"bad", "abc"};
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
  view.names = {"abc"};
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
  for (int i = 0; i < 130; ++i) view.names.push_back("t" + std::to_string(i));
  const std::pair<int, int> after_tick[] = {{64, kSliceGapMs}, {128, kSliceGapMs}, {0, kWatcherPeriodMs}};
  for (const auto& [next, interval] : after_tick) {
    tick();
    EXPECT_EQ(watcher.next_task(), next);
    EXPECT_EQ(watcher.tick_interval_ms(), interval);
  }
}

}  // namespace
}  // namespace qzr::testing
