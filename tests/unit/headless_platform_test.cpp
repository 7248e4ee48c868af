// The parts of the headless backend that the program's tests build on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "platform/headless/headless_platform.h"

namespace qzr::headless {
namespace {

// These two are the Win32 virtual-key codes of F1 and F2. Next to them, kModNoRepeat has the value
// of MOD_NOREPEAT, a flag that affects auto-repeat and is not a key the user holds.
constexpr int32_t kF1 = 0x70, kF2 = 0x71;
constexpr uint32_t kModNoRepeat = 0x4000;

// ui and desktop are references taken from platform, so platform must stay declared above them:
// members are initialized in declaration order.
class HeadlessTest : public ::testing::Test {
 protected:
  HeadlessPlatform platform{"/nonexistent/QZR.exe"};
  Ui& ui = platform.ui();
  Desktop& desktop = platform.desktop();
};

// In each case the first form already holds id 1 with Ctrl+F1. Combinations are unique across the
// whole platform, while ids are unique only within one form, so id 1 with Ctrl+F2 is refused on
// the first form and accepted on the second.
TEST_F(HeadlessTest, AHotkeyIsRefusedWhenItsCombinationOrItsIdOnThatFormIsTaken) {
  struct Case {
    const char* what;
    bool on_first_form;
    int32_t id;
    uint32_t modifiers;
    int32_t vk;
    bool accepted;
  };
  const Case cases[] = {
      {"taken combination, same form", true, 2, kModControl, kF1, false},
      {"taken combination, other form", false, 1, kModControl, kF1, false},
      {"taken combination without repeat", false, 2, kModControl | kModNoRepeat, kF1, false},
      {"taken id on the same form", true, 1, kModControl, kF2, false},
      {"same id on another form", false, 1, kModControl, kF2, true},
      {"other modifiers", true, 2, kModControl | kModShift, kF1, true},
      {"other key", true, 3, kModControl, kF2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own platform, because an accepted registration would stay in place and
    // could make a later case fail for the wrong reason.
    HeadlessPlatform p{"/nonexistent/QZR.exe"};
    auto first = p.ui().create_form({});
    auto second = p.ui().create_form({});
    ASSERT_TRUE(p.desktop().register_hotkey(*first, 1, kModControl, kF1));
    Form& form = c.on_first_form ? *first : *second;
    EXPECT_EQ(p.desktop().register_hotkey(form, c.id, c.modifiers, c.vk), c.accepted);
    // A refused registration must leave no trace: only the first form's entry remains, against two
    // after an accepted one.
    EXPECT_EQ(p.registrations().size(), c.accepted ? 2u : 1u);
  }
}

TEST_F(HeadlessTest, APressedHotkeyReachesTheFormHoldingItUntilUnregisteredOrDestroyed) {
  auto main = ui.create_form({});
  auto other = ui.create_form({});
  std::vector<std::string> got;
  main->events.on_hotkey = [&](int32_t id) { got.push_back("main " + std::to_string(id)); };
  other->events.on_hotkey = [&](int32_t id) { got.push_back("other " + std::to_string(id)); };
  ASSERT_TRUE(desktop.register_hotkey(*main, 7, kModAlt, kF1));

  EXPECT_TRUE(platform.press_hotkey(kModAlt, kF1));
  // The modifiers must match exactly: Alt+Shift+F1 does not reach a form that registered Alt+F1.
  EXPECT_FALSE(platform.press_hotkey(kModAlt | kModShift, kF1));

  desktop.unregister_hotkey(*main, 7);
  EXPECT_FALSE(platform.press_hotkey(kModAlt, kF1));
  ASSERT_TRUE(desktop.register_hotkey(*other, 7, kModAlt, kF1));
  EXPECT_TRUE(platform.press_hotkey(kModAlt, kF1));

  other->destroy();
  EXPECT_FALSE(platform.press_hotkey(kModAlt, kF1));
  EXPECT_TRUE(desktop.register_hotkey(*main, 8, kModAlt, kF1)) << "a destroyed form frees its keys";
  EXPECT_EQ(got, (std::vector<std::string>{"main 7", "other 7"}));
}

TEST_F(HeadlessTest, QuestionsTakeTheQueuedAnswersInOrderAndAnUnansweredOneIsRecorded) {
  platform.answer(MbResult::Yes);
  platform.answer(MbResult::No);
  // An empty event moves the virtual clock to 10, so that the at_ms check at the end can tell a
  // recorded time from a default zero.
  platform.at(10, [] {});
  platform.run_until(10);

  const auto ask = [&](const std::string& text) {
    return ui.message_box(nullptr, text, "QZR", MbButtons::YesNo, MbIcon::Warning);
  };
  EXPECT_EQ(ui.message_box(nullptr, "已保存", "QZR", MbButtons::Ok, MbIcon::Information),
            MbResult::Ok);
  EXPECT_EQ(ask("覆盖吗?"), MbResult::Yes) << "an Ok box takes no answer";
  EXPECT_EQ(ask("删除吗?"), MbResult::No);
  EXPECT_TRUE(platform.unanswered_questions().empty());
  // Both queued answers are used up by now, so this question falls back to No and its text is
  // recorded. The two answered ones before it left that list empty.
  EXPECT_EQ(ask("退出吗?"), MbResult::No);

  EXPECT_EQ(platform.unanswered_questions(), std::vector<std::string>{"退出吗?"});
  ASSERT_EQ(platform.boxes().size(), 4u);
  EXPECT_EQ(platform.boxes()[0].buttons, MbButtons::Ok);
  EXPECT_EQ(platform.boxes()[3].text, "退出吗?");
  EXPECT_EQ(platform.boxes()[3].at_ms, 10);
}

// Enabling at 0 gives a tick at 100. The change at 150 restarts the count, giving 180 and 210;
// disabling at 220 drops the tick due at 240. Enabling at 250 gives 280, where a restart at 260
// would have given 290. The zero at 300 comes before the tick due at 310, and the negative
// interval holds the timer too. From 500 the ticks come at 510 and 520, and the next, at 530, lies
// past the end of the run.
TEST_F(HeadlessTest, ATimerCountsItsIntervalFromWhenItWasEnabledOrLastChanged) {
  auto form = ui.create_form({});
  auto timer = ui.create_timer(*form, 100, true);
  std::vector<std::string> log;
  auto note = [&](const std::string& what) {
    log.push_back(what + "@" + std::to_string(static_cast<int>(platform.now())));
  };
  timer->on_timer = [&] { note("tick"); };
  platform.at(150, [&] { timer->set_interval_ms(30); });
  platform.at(180, [&] { note("event"); });  // a posted message goes before WM_TIMER
  platform.at(220, [&] { timer->set_enabled(false); });
  platform.at(250, [&] { timer->set_enabled(true); });
  platform.at(260, [&] { timer->set_enabled(true); });  // already running: no restart
  platform.at(300, [&] { timer->set_interval_ms(0); });  // held, still enabled
  platform.at(400, [&] { timer->set_interval_ms(-5); });
  platform.at(500, [&] { timer->set_interval_ms(3); });  // Windows' minimum period, 10 ms

  platform.run_until(525);

  EXPECT_EQ(log, (std::vector<std::string>{"tick@100", "event@180", "tick@180", "tick@210",
                                           "tick@280", "tick@510", "tick@520"}));
  EXPECT_TRUE(timer->enabled());
}

TEST_F(HeadlessTest, ADestroyedFormsTimerStopsForGood) {
  auto form = ui.create_form({});
  auto timer = ui.create_timer(*form, 10, true);
  int fired = 0;
  timer->on_timer = [&] { ++fired; };
  platform.at(25, [&] { form->destroy(); });

  platform.run_until(100);
  // The timer object outlives its form here. Switching it off and on would restart a live timer,
  // but the count stays at the two ticks from 10 and 20.
  timer->set_enabled(false);
  timer->set_enabled(true);
  platform.run_until(200);

  EXPECT_EQ(fired, 2);
}

TEST_F(HeadlessTest, TheMainLoopEndsOnQuitOrWhenNothingIsLeftToRun) {
  platform.at(40, [&] { platform.pump().quit(); });
  platform.at(60, [] {});
  // True means that a quit ended the loop. The clock stops at 40, the time of the quit, and does
  // not go on to the event at 60 or the limit of 100.
  EXPECT_TRUE(platform.run_main_loop_until(100));
  EXPECT_EQ(platform.now(), 40);

  HeadlessPlatform idle{"/nonexistent/QZR.exe"};
  int last = 0;
  idle.at(70, [&] { last = 70; });
  idle.pump().run_main_loop();
  EXPECT_EQ(last, 70);
  EXPECT_EQ(idle.now(), 70);
  // With no quit and nothing queued, the bounded loop returns false but still moves the clock up
  // to its limit.
  EXPECT_FALSE(idle.run_main_loop_until(90));
  EXPECT_EQ(idle.now(), 90);
}

TEST_F(HeadlessTest, AModalFormReturnsWhatEndedItAndOneNobodyEndsIsRecorded) {
  FormSpec spec;
  spec.caption = "热键设置";
  auto dialog = ui.create_form(spec);

  // No on_modal handler is set yet, so nothing could ever end the dialog. show_modal returns -1
  // instead of hanging the test, and records the caption.
  EXPECT_EQ(dialog->show_modal(), -1);
  EXPECT_EQ(platform.unanswered_questions(), std::vector<std::string>{"modal form left open: 热键设置"});

  platform.on_modal = [](Form& f) { f.end_modal(1); };
  EXPECT_EQ(dialog->show_modal(), 1);

  platform.on_modal = [&](Form& f) { platform.close_box(f); };
  EXPECT_EQ(dialog->show_modal(), HeadlessForm::kModalCancelled);
  EXPECT_TRUE(platform.forms().empty()) << "closing destroyed it";
}

// The times given to at() are absolute on the virtual clock. The timer belongs to the main form
// and still ticks at 100 and 200 while the dialog is open; end_modal at 250 comes before the tick
// at 300.
TEST_F(HeadlessTest, AModalFormHandlesTheQueueWhileOpen) {
  auto main = ui.create_form({});
  auto dialog = ui.create_form({}, main.get());
  auto timer = ui.create_timer(*main, 100, true);
  std::vector<std::string> log;
  auto note = [&](const std::string& what) {
    log.push_back(what + "@" + std::to_string(static_cast<int>(platform.now())));
  };
  timer->on_timer = [&] { note("tick"); };
  platform.on_modal = [&](Form& f) {
    platform.at(150, [&] { note("event"); });
    platform.at(250, [&f] { f.end_modal(7); });
  };
  EXPECT_EQ(dialog->show_modal(), 7);
  note("returned");
  EXPECT_EQ(log, (std::vector<std::string>{"tick@100", "event@150", "tick@200", "returned@250"}));

  // A quit request ends it as a close does, and is kept for the main loop.
  platform.on_modal = [&](Form&) { platform.at(300, [&] { platform.pump().quit(); }); };
  EXPECT_EQ(dialog->show_modal(), HeadlessForm::kModalCancelled);
  EXPECT_EQ(platform.now(), 300);
  EXPECT_TRUE(platform.pump().quit_requested());
  // A dialog ended by a quit counts as ended, so it is not listed among those left open.
  EXPECT_TRUE(platform.unanswered_questions().empty());
}

TEST_F(HeadlessTest, AFormWithoutItsTaskbarButtonIsHidden) {
  auto form = ui.create_form({});
  auto& f = static_cast<HeadlessForm&>(*form);
  form->show();
  form->minimize();
  form->set_taskbar_button(false);
  EXPECT_FALSE(f.shown());
  EXPECT_FALSE(f.taskbar_button());
  form->restore();
  form->set_taskbar_button(true);
  EXPECT_TRUE(f.shown());
  EXPECT_TRUE(f.taskbar_button());
  // Hiding the form while its button is still on separates the two effects: the next call sets the
  // button to the value it already has, and must show the window all the same.
  form->hide();
  form->set_taskbar_button(true);
  EXPECT_TRUE(f.shown()) << "the button brings the window with it";
}

TEST_F(HeadlessTest, ACloseRequestThatTheFormRefusesOrThatFailsKeepsItOpen) {
  auto form = ui.create_form({});
  bool allow = false;
  int destroyed = 0;
  // The first close is refused by the return value, the second by the exception. Only the
  // exception reaches reported_errors, and both times the form survives.
  form->events.on_close_query = [&] {
    if (!allow) return false;
    throw AppError("无法保存");
  };
  form->events.on_destroy = [&] { ++destroyed; };

  platform.close_box(*form);
  allow = true;
  platform.close_box(*form);
  EXPECT_EQ(platform.forms().size(), 1u);
  EXPECT_EQ(platform.reported_errors(), std::vector<std::string>{"无法保存"});

  form->events.on_close_query = nullptr;
  platform.close_box(*form);
  // The close above has already destroyed the form. A second destroy must not run on_destroy
  // again, so the count stays at 1.
  form->destroy();
  EXPECT_TRUE(platform.forms().empty());
  EXPECT_EQ(destroyed, 1);
}

TEST_F(HeadlessTest, TypingEditsTheTextAsAnEditDoes) {
  auto form = ui.create_form({});
  ControlSpec spec;
  spec.kind = ControlKind::Edit;
  spec.name = "Edit_playt";
  spec.text = "1";
  Control& edit = form->add(spec);
  std::vector<std::string> changes;
  edit.events.on_change = [&] { changes.push_back(edit.text()); };
  edit.events.on_key_press = [](KeyPressEvent& key) {
    key.discard = key.ch == U'x';
  };

  // Starting from "1", the text becomes "12", then "12点", then "12" again, then "125". Backspace
  // removes a whole character, not one byte of its UTF-8 form.
  for (const char32_t ch : {U'2', U'x', U'点', U'\b', U'\r', U'5'}) platform.type_char(edit, ch);
  edit.select_all();
  platform.type_char(edit, U'9');
  edit.select_all();
  platform.type_char(edit, U'\b');
  // The text is already empty here, so this backspace changes nothing and adds no second "" to the
  // list.
  platform.type_char(edit, U'\b');

  // Discarded, control and no-change keys send no change; a whole selection is typed over.
  EXPECT_EQ(changes, (std::vector<std::string>{"12", "12点", "12", "125", "9", ""}));
}

}  // namespace
}  // namespace qzr::headless
