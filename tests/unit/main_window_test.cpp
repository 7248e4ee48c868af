// Start-up, the first showing, the tray, the exit question and the number fields.
#include <gtest/gtest.h>

#include "app/main_texts.h"
#include "core/errors.h"
#include "main_window_fixture.h"
#include "platform/temporary_names.h"

namespace qzr::testing {
namespace {

namespace t = main_texts;
using MainWindow = MainWindowTest;

// Pins down what the user sees on the very first start, with neither option.ini nor btask.ini in
// the folder: choices, fields, status line, timers and tray icon.
TEST_F(MainWindow, FirstShowingSetsTheControlsAndAddsTheTrayIcon) {
  TForm_mainb& w = start();
  EXPECT_EQ(w.form().native_handle(), platform().forms().front()->native_handle());
  EXPECT_EQ(control("CB_me").selected_index(), 0);
  EXPECT_EQ(control("CB_me").items(),
            (std::vector<std::string>{"单击鼠标左键", "双击鼠标左键", "单击鼠标右键", "双击鼠标右键", "单击鼠标中键",
                                      "双击鼠标中键", "三击鼠标左键"}));
  EXPECT_EQ(control("CB_s").selected_index(), 0);
  EXPECT_EQ(control("CB_s").items(), (std::vector<std::string>{"毫秒", "秒", "分"}));
  EXPECT_EQ(control("E_delay").text(), "1000");
  EXPECT_EQ(control("Edit_playt").text(), "1");
  // Without option.ini the clicker's number fields start at 0.
  for (const char* field : {"E_count", "E_spread", "E_offset", "E_hold"}) EXPECT_EQ(control(field).text(), "0") << field;
  EXPECT_EQ(control("Label_rate").text(), "已点击 0 次  0.00 次/秒");
  EXPECT_FALSE(control("CB1").checked());
  EXPECT_EQ(control("P_main").position(), 0);
  EXPECT_EQ(control("PageControl1").position(), 0);
  EXPECT_EQ(control("TrackBar_main").position(), 10);
  EXPECT_EQ(control("SB_main").panel_text(0), "文件名:");
  EXPECT_EQ(control("SB_main").panel_text(1), "帧数:");
  EXPECT_EQ(control("SB_main").panel_text(2), "任务:未启");
  EXPECT_EQ(control("Panel_time").color(), TForm_mainb::kSkyBlue);
  EXPECT_FALSE(control("ListBox_task").visible());
  // Timer_main drives the blinking and stays off until something runs, while Timer1 runs from the
  // first showing on.
  EXPECT_FALSE(w.Timer_main->enabled());
  EXPECT_FALSE(w.task_watcher_on());
  EXPECT_TRUE(w.Timer1->enabled());
  EXPECT_EQ(w.state.app_path, folder.path() + "/");

  const headless::TrayState& tray = platform().tray();
  ASSERT_TRUE(tray.present);
  // The id and the callback message come back with each tray event; the tray tests below send the
  // same 1025 and 100.
  EXPECT_EQ(tray.spec.id, 100u);
  EXPECT_EQ(tray.spec.callback_message, 1025u);
  EXPECT_EQ(tray.spec.tip, "欢迎使用墨穗鼠标自动点击器");
  EXPECT_EQ(tray.spec.image, TrayImage::Normal);
}

TEST_F(MainWindow, EveryButtonOfTheLaterWindowsIsPresentWithItsCaption) {
  start();
  const std::pair<const char*, const char*> buttons[] = {
      {"SpeedButton7", "热键设置"}, {"SpeedButton1", "热键设置"}, {"sbu_task", "任务设置"},
      {"sbu_help", "帮助文档"},     {"SpeedButton4", "文件管理"}, {"sbu_set", "选项设置"},
      {"SpeedButton6", "创建桌面图标"}, {"SpeedButton2", "保存录制"}, {"SpeedButton3", "读取录制"}};
  // The captions are compared exactly as they appear on screen, so a button renamed or left out is
  // reported by its control name.
  for (const auto& [name, caption] : buttons) EXPECT_EQ(control(name).text(), caption) << name;
}

TEST_F(MainWindow, KeyMessageNamesAreRegisteredOncePerNumber) {
  TForm_mainb& w = start();
  EXPECT_NE(w.hook_messages().key_message(1), 0u);
  EXPECT_NE(w.hook_messages().key_message(1199), 0u);
  EXPECT_NE(w.hook_messages().key_message(1), w.hook_messages().key_message(2));
  EXPECT_EQ(w.hook_messages().key_message(300), platform().desktop().register_window_message("300"));
}

// Replacements that a kill interrupted leave their temporary files; the next start removes them
// from the program folder and from jb_rec.
TEST_F(MainWindow, StartRemovesTemporariesThatKilledWritesLeft) {
  // The names come from the same function the program's writer uses, with fixed numbers, so the
  // clean-up is tried against the real pattern.
  const std::string option_temp = temporary_name("option.ini", 0x1111222233334444ull);
  const std::string script_temp = "jb_rec/" + temporary_name("a.ini", 0x5555666677778888ull);
  std::filesystem::create_directory(folder.native("jb_rec"));
  folder.put(option_temp, "[start]\r\n");
  folder.put(script_temp, "[0]\r\n");
  // A finished script beside the temporary one, to show that the clean-up takes the leftovers
  // only.
  folder.put("jb_rec/a.ini", "[all]\r\nvalue=0\r\n");
  start();
  EXPECT_FALSE(std::filesystem::exists(folder.native(option_temp)));
  EXPECT_FALSE(std::filesystem::exists(folder.native(script_temp)));
  EXPECT_TRUE(std::filesystem::exists(folder.native("jb_rec/a.ini")));
}

TEST_F(MainWindow, AutomaticTaskStartOnlyForOne) {
  // The value is read as a number and only 1 turns the watcher on, so "0x1" counts as well. Text
  // that is no number, an empty value and a missing file all leave it off.
  const std::pair<const char*, bool> cases[] = {
      {"1", true}, {"0x1", true}, {"0X1", true}, {"0", false}, {"2", false},
      {"yes", false}, {"", false}, {"0x", false}, {nullptr, false}};
  for (const auto& [value, on] : cases) {
    // Each case gets its own folder and platform, so no setting or window carries over. The option
    // file must be written before the window is made, and the window is declared last so it goes
    // before the platform it uses.
    TempFolder own;
    headless::HeadlessPlatform p(own.path() + "/QZR.exe");
    if (value) own.put("option.ini", std::string("[autotask]\r\nx=") + value + "\r\n");
    TForm_mainb w(p);
    w.form().show();
    w.FormShow();
    const char* label = value ? value : "(missing)";
    EXPECT_EQ(w.task_watcher_on(), on) << label;
    EXPECT_EQ(p.control("SB_main")->panel_text(2), on ? "任务:已启" : "任务:未启") << label;
  }
}

TEST_F(MainWindow, ClickerLabelsShowTheStoredKeysAndStayEmptyWithoutSettings) {
  // The two sections hold the clicker's two keys: [ma] is shown in Label9 and [mo] in Label11.
  put_ini("option.ini", "[ma]\r\na=F9\r\n[mo]\r\na=F10\r\n");
  start();
  EXPECT_EQ(control("Label9").text(), "F9");
  EXPECT_EQ(control("Label11").text(), "F10");
}

TEST_F(MainWindow, WithoutOptionFileEverythingHasItsDefault) {
  start();
  EXPECT_EQ(control("Label9").text(), "");
  EXPECT_EQ(control("Label11").text(), "");
  EXPECT_EQ(control("Label_hot1").text(), "结束录制  CTRl+W    ");
  EXPECT_EQ(control("Label_hot2").text(), "结束录制  CTRl+W    ");
  // A missing option file is the normal first start, so no box may appear.
  EXPECT_TRUE(platform().boxes().empty());
}

TEST_F(MainWindow, TaskListHoldsTheSectionsOfTheTaskFileInOrder) {
  // The sections are in neither alphabetical order nor its reverse, so a sorted list would be
  // noticed.
  put_ini("btask.ini", "[zeta]\r\nx=1\r\n[脚本一]\r\nx=2\r\n[alpha]\r\nx=3\r\n");
  start();
  EXPECT_EQ(control("ListBox_task").items(), (std::vector<std::string>{"zeta", "脚本一", "alpha"}));
}

TEST_F(MainWindow, FirstShowingResetsTheRunStateOnce) {
  // The state is made for real: a paused playback with a click run inside it, a stop asked.
  put_ini("option.ini", "[start]\r\nZ=SHIFT\r\nD=F2\r\n[ma]\r\na=F9\r\n");
  folder.put("jb_rec.ini", "[0]\r\nx=1\r\ny=1\r\n[all]\r\nvalue=1\r\n");
  // Made directly and not through start(), so that FormShow() has not run yet and the call at 20
  // ms is the first one.
  TForm_mainb w(platform());
  Playback& playback = w.playback();
  bool before = false;
  bool reset = false;
  // Key code 120 is F9, the clicker's start key from [ma]. It is pressed at 10 ms, while the
  // playback begun at 0 ms is still held by the pause.
  platform().at(10, [&] { press(0, 120); });
  platform().at(20, [&] {
    playback.stop();
    playback.toggle_pause();
    // All four flags must be true at the same moment, or finding them false after FormShow() would
    // prove nothing.
    before = playback.stop_requested() && playback.paused() && playback.playing() && w.clicker().clicking();
    w.FormShow();
    reset = !playback.stop_requested() && !playback.paused() && !playback.playing() && !w.clicker().clicking();
  });
  // Steps run by their time and not in the order they are registered, so this one comes first. Key
  // code 113 is F2, which with Shift starts the playback; pausing beforehand keeps the one-frame
  // script from ending at once.
  platform().at(0, [&] {
    playback.toggle_pause();
    press(kModShift, 113);
  });
  platform().run_until(100);
  EXPECT_TRUE(before);
  EXPECT_TRUE(reset);
  // Showing again (after a colour capture) repeats nothing.
  playback.stop();
  // The second showing must leave a stop request alone, for otherwise a capture that hides and
  // shows the window would cancel a stop the user asked for. The count of 0 shows that the tray
  // icon is not touched either.
  w.FormShow();
  EXPECT_TRUE(playback.stop_requested());
  EXPECT_EQ(platform().tray().modify_count, 0);
}

TEST_F(MainWindow, NoToTheExitQuestionKeepsEverything) {
  put_ini("option.ini", "[autotask]\r\nx=1\r\n");
  TForm_mainb& w = start();
  w.playback().toggle_pause();
  // Answers are queued ahead, since the question is asked and answered within close_box().
  platform().answer(MbResult::No);
  platform().close_box(w.form());

  ASSERT_EQ(box_count(), 1u);
  EXPECT_EQ(last_box().text, "是否要退出墨穗鼠标自动点击器！");
  EXPECT_EQ(last_box().caption, "提醒！");
  EXPECT_EQ(last_box().buttons, MbButtons::YesNo);
  // The question has no owner window, so it does not depend on the main window being visible, as
  // when the exit is asked from the tray.
  EXPECT_EQ(last_box().owner, nullptr);
  EXPECT_TRUE(platform().tray().present);
  EXPECT_TRUE(w.task_watcher_on());
  EXPECT_EQ(control("SB_main").panel_text(2), "任务:已启");
  // Pause, watcher, tray icon and window all have to survive a No. The exit sequence may therefore
  // change nothing before the answer is known.
  EXPECT_TRUE(w.playback().paused());
  EXPECT_FALSE(w.playback().stop_requested());
  EXPECT_FALSE(platform().pump().quit_requested());
  EXPECT_FALSE(platform().forms().front()->destroyed());
}

TEST_F(MainWindow, YesStopsEverythingAndEndsTheLoop) {
  put_ini("option.ini", "[autotask]\r\nx=1\r\n[ma]\r\na=F9\r\n");
  TForm_mainb& w = start();
  // A recording paused (Alt+T inside it), and then the exit asked while it runs. The watcher's
  // refusal is no matter here: the recording starts before the watcher does.
  w.watcher().stop();
  bool before = false;
  platform().at(10, [&] { press(kModAlt, 'T'); });
  platform().at(20, [&] {
    w.watcher().start();
    // Taken just before the exit is asked, to show that there really was a paused recording to
    // end.
    before = w.playback().paused() && w.recorder().recording();
    platform().answer(MbResult::Yes);
    platform().close_box(w.form());
    // Checked inside the step, directly after close_box(): the exit itself must clear these flags,
    // not the recording's own unwinding later.
    EXPECT_FALSE(w.playback().paused());
    EXPECT_TRUE(w.playback().stop_requested());
    EXPECT_FALSE(w.recorder().recording());
  });
  // Ctrl+Q at 0 ms starts the recording, and the steps at 10 and 20 ms run inside it.
  platform().at(0, [&] { press(kModControl, 'Q'); });
  platform().run_until(100);
  EXPECT_TRUE(before);
  EXPECT_FALSE(w.task_watcher_on());
  // The exit sequence leaves the status line as it was.
  EXPECT_EQ(control("SB_main").panel_text(2), "任务:已启");
  EXPECT_FALSE(platform().tray().present);
  // Yes only asks the loop to end and hides the window. Destroying it comes later, after the loop,
  // as the last test of the file shows.
  EXPECT_TRUE(platform().pump().quit_requested());
  EXPECT_FALSE(platform().forms().front()->shown());
}

TEST_F(MainWindow, YesEndsAClickRunToo) {
  put_ini("option.ini", "[ma]\r\na=F9\r\n");
  TForm_mainb& w = start();
  bool before = false;
  // The click run started at 0 ms is still going at 20 ms, so the exit is asked from inside it and
  // has to end it before the window goes.
  platform().at(20, [&] {
    before = w.clicker().clicking();
    platform().answer(MbResult::Yes);
    platform().close_box(w.form());
    EXPECT_FALSE(w.clicker().clicking());
  });
  platform().at(0, [&] { press(0, 120); });
  platform().run_until(100);
  EXPECT_TRUE(before);
  EXPECT_TRUE(platform().pump().quit_requested());
}

TEST_F(MainWindow, TrayRightClickOpensTheMenuAtThePointer) {
  TForm_mainb& w = start();
  // A position unlike any default, so the menu's coordinates can only have come from the pointer.
  platform().set_cursor({1200, 790});
  platform().choose_menu_item(-1);
  // The tray sends the registered callback message with the icon's id and the mouse event; 517 is
  // the right button going up.
  platform().send_message(w.form(), 1025, 100, 517);
  ASSERT_EQ(platform().menus().size(), 1u);
  EXPECT_EQ(platform().menus()[0].x, 1200);
  EXPECT_EQ(platform().menus()[0].y, 790);
  EXPECT_EQ(platform().menus()[0].items, (std::vector<std::string>{"显示枫铃按键", "退出"}));
  // The window has to come to the front before the menu opens, since Windows does not close a tray
  // menu on a click elsewhere unless its owner is in the foreground.
  EXPECT_GE(platform().forms().front()->bring_to_front_count(), 1);
}

TEST_F(MainWindow, TrayMenuShowRestoresAndExitAsks) {
  TForm_mainb& w = start();
  platform().user_minimize(w.form());
  // A minimized window gives up its taskbar button, which leaves the tray icon as the way back.
  // Restoring must return both.
  EXPECT_FALSE(platform().forms().front()->taskbar_button());

  // Items are chosen by index: 0 shows the window and 1 exits. The choice is set before the
  // message, because the menu opens while the message is handled.
  platform().choose_menu_item(0);
  platform().send_message(w.form(), 1025, 100, 517);
  EXPECT_FALSE(w.form().minimized());
  EXPECT_TRUE(platform().forms().front()->taskbar_button());

  platform().choose_menu_item(1);
  // The menu's exit goes through the same question as the close box, so a No is enough to stay in
  // the program.
  platform().answer(MbResult::No);
  platform().send_message(w.form(), 1025, 100, 517);
  ASSERT_EQ(box_count(), 1u);
  EXPECT_EQ(last_box().text, "是否要退出墨穗鼠标自动点击器！");
}

TEST_F(MainWindow, TrayDoubleClickRestoresAndSingleClickDoesNothing) {
  TForm_mainb& w = start();
  platform().user_minimize(w.form());
  platform().send_message(w.form(), 1025, 100, 514);  // left button up
  platform().send_message(w.form(), 1025, 100, 513);  // left button down
  // A double click begins with an ordinary press and release, so if either of those acted, the
  // window would react before the double click arrived.
  EXPECT_TRUE(w.form().minimized());
  EXPECT_TRUE(platform().menus().empty());
  platform().send_message(w.form(), 1025, 100, 515);
  EXPECT_FALSE(w.form().minimized());
  EXPECT_TRUE(platform().forms().front()->taskbar_button());
}

TEST_F(MainWindow, BlinkAlternatesIndicatorAndTrayIconBeginningWithRedAndTheAlternateIcon) {
  TForm_mainb& w = start();
  // Switched on by hand, so the blinking is seen without a playback or recording around it. Each
  // tick comes after 200 ms.
  w.Timer_main->set_enabled(true);
  platform().run_until(200);
  EXPECT_EQ(control("Panel_time").color(), TForm_mainb::kRed);
  EXPECT_EQ(platform().tray().spec.image, TrayImage::Alternate);
  platform().run_until(400);
  EXPECT_EQ(control("Panel_time").color(), TForm_mainb::kSkyBlue);
  EXPECT_EQ(platform().tray().spec.image, TrayImage::Normal);
  platform().run_until(600);
  EXPECT_EQ(control("Panel_time").color(), TForm_mainb::kRed);
  // Three ticks make three icon changes: each one modifies the existing icon once and does not
  // remove and add it again.
  EXPECT_EQ(platform().tray().modify_count, 3);
}

TEST_F(MainWindow, NumberFieldsTakeDigitsAndBackspaceOnlyWithABeepForTheRest) {
  start();
  for (const char* name : {"Edit_playt", "E_delay"}) {
    headless::HeadlessControl& edit = control(name);
    platform().user_set_text(edit, "12");
    // Read anew for each field, because the platform's list of beeps goes on growing through the
    // whole test.
    size_t beeps = platform().beeps().size();
    for (char32_t ch : {U'a', U' ', U'-', U'.', U'中'}) platform().type_char(edit, ch);
    EXPECT_EQ(edit.text(), "12") << name;
    EXPECT_EQ(platform().beeps().size(), beeps + 5) << name;
    EXPECT_EQ(platform().beeps().back(), 1u);
    // The field goes from "12" to "127", the backspace (8) makes it "12" again, and the last digit
    // gives "120". None of these may beep, so the count stays at the five refusals.
    platform().type_char(edit, U'7');
    platform().type_char(edit, 8);
    platform().type_char(edit, U'0');
    EXPECT_EQ(edit.text(), "120") << name;
    EXPECT_EQ(platform().beeps().size(), beeps + 5) << name;
  }
}

TEST_F(MainWindow, EmptiedCountFieldGetsOneBackSelectedButTheIntervalMayStayEmpty) {
  start();
  headless::HeadlessControl& count = control("Edit_playt");
  platform().user_set_text(count, "25");
  // Two backspaces take "25" to "2" and then to nothing, at which point "1" is put in. It is
  // selected, so the next digit typed replaces it: typing 3 gives 3 and not 13.
  platform().type_char(count, 8);
  platform().type_char(count, 8);
  EXPECT_EQ(count.text(), "1");
  EXPECT_TRUE(count.selection_all());
  // Blanks alone count as empty, which matters for text set or pasted, as the key filter does not
  // see it.
  platform().user_set_text(count, "   ");
  EXPECT_EQ(count.text(), "1");

  headless::HeadlessControl& interval = control("E_delay");
  platform().user_set_text(interval, "");
  EXPECT_EQ(interval.text(), "");
}

TEST_F(MainWindow, ErrorsEscapingAHandlerGoToTheGeneralReport) {
  TForm_mainb& w = start();
  // The handler throws out of a timer tick, where no caller of its own catches it, so the error
  // reaches the report that the fixture installed on the platform.
  w.Timer1->on_timer = [] { throw AppError("'x1' is not a valid integer value"); };
  platform().run_until(1000);
  ASSERT_EQ(box_count(), 1u);
  // The report adds the closing full stop, which the thrown text does not have.
  EXPECT_EQ(last_box().text, "'x1' is not a valid integer value.");
  EXPECT_EQ(last_box().caption, "Qzr");
  EXPECT_EQ(last_box().icon, MbIcon::Error);
  // A silent abort ends the handler without a box, so the number of boxes stays at 1.
  w.Timer1->on_timer = [] { throw SilentAbort(); };
  w.Timer1->set_enabled(true);
  platform().run_until(2000);
  EXPECT_EQ(box_count(), 1u);
}

TEST(Program, SecondStartShowsTheMessageAndCreatesNothing) {
  // Either sign of a running copy is enough by itself: a window of the same class, or the held
  // instance name. Each pass sets up just one of them.
  for (bool by_window : {true, false}) {
    TempFolder folder;
    headless::HeadlessPlatform p(folder.path() + "/QZR.exe");
    if (by_window) {
      p.add_foreign_window("TForm_mainb");
    } else {
      p.hold_instance("QZR.TForm_mainb.instance");
    }
    EXPECT_EQ(run_qzr(p), 0);
    ASSERT_EQ(p.boxes().size(), 1u);
    EXPECT_EQ(p.boxes()[0].text, "该程序已经有一个在运行中！");
    EXPECT_EQ(p.boxes()[0].caption, "提醒！");
    EXPECT_EQ(p.boxes()[0].owner, nullptr);
    // The check must come before anything is made: a second copy that had registered hotkeys or
    // added a tray icon would get in the way of the first.
    EXPECT_TRUE(p.forms().empty());
    EXPECT_TRUE(p.registrations().empty());
    EXPECT_FALSE(p.tray().present);
  }
}

TEST(Program, RunsUntilTheExitIsConfirmedThenDestroysTheWindow) {
  TempFolder folder;
  headless::HeadlessPlatform p(folder.path() + "/QZR.exe");
  // Scheduled before run_qzr(), which does not return until its message loop ends; without this
  // step the test would never finish.
  p.at(1500, [&p] {
    p.answer(MbResult::Yes);
    p.close_box(*p.forms().front());
  });
  EXPECT_EQ(run_qzr(p), 0);
  // The time shows that the program kept running until the exit was confirmed and did not return
  // early. By then the window is destroyed and the tray icon removed.
  EXPECT_GE(p.now(), 1500);
  EXPECT_TRUE(p.forms().empty());
  EXPECT_FALSE(p.tray().present);
  EXPECT_TRUE(p.unanswered_questions().empty());
}

}  // namespace
}  // namespace qzr::testing
