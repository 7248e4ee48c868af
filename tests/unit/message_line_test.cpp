// The message line's rules on the virtual clock, and the main window's line and tray balloon.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main_window_fixture.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/posix_files.h"
#include "state/message_line.h"

namespace qzr::testing {
namespace {

// Drives a MessageLine on the headless platform's virtual clock and records in ShownTexts each
// text the line hands to its view. The shown() checks tell what stands at a moment, while the
// recorded list tells how often and in what order texts were shown. Events are queued with at()
// and happen once run_until passes their time. The last two tests go through the real main window
// instead, checking its label and the tray's balloons.
class ShownTexts final : public MessageLineView {
 public:
  void show_message(const std::string& text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

class MessageLineRules : public ::testing::Test {
 protected:
  // The order of these members matters: the timer needs the form, which needs the platform, and
  // the line takes the view and the timer. Destruction runs the other way, so the line goes first.
  headless::HeadlessPlatform platform{"/nonexistent/QZR.exe"};
  std::unique_ptr<Form> form = platform.ui().create_form({.window_class = "T"});
  ShownTexts view;
  MessageLine line{view, platform.ui().create_timer(*form, 0, false)};
  const std::string& shown() { return line.shown(); }
};

// Checks near the end of a wait fall 50 ms to either side of it, so none depends on what happens
// at the exact moment.
constexpr double kStands = MessageLine::kPassingStandsMs;

TEST_F(MessageLineRules, APassingMessageStandsUntilANewerOneWhenNoConditionLasts) {
  line.say("one");
  platform.run_until(kStands * 3);
  EXPECT_EQ(shown(), "one");
  line.say("two");
  EXPECT_EQ(shown(), "two");
  EXPECT_EQ(view.texts, (std::vector<std::string>{"one", "two"}));
}

TEST_F(MessageLineRules, ALastingConditionComesBackWhenAPassingMessageHasStood) {
  line.set_condition("keys", "F9 taken");
  EXPECT_EQ(shown(), "F9 taken");
  // Said at 1000, so its wait ends at 1000 + kStands, counted from the message and not from the
  // start.
  platform.at(1000, [&] { line.say("passing"); });
  platform.run_until(1000 + kStands - 50);
  EXPECT_EQ(shown(), "passing");
  platform.run_until(1000 + kStands + 50);
  EXPECT_EQ(shown(), "F9 taken");
  // And it stays: the condition is not a passing message.
  platform.run_until(1000 + kStands * 4);
  EXPECT_EQ(view.texts, (std::vector<std::string>{"F9 taken", "passing", "F9 taken"}));
}

TEST_F(MessageLineRules, ANewerPassingMessageStartsItsOwnWait) {
  line.set_condition("keys", "F9 taken");
  // The first wait would end at kStands, 5950 ms before the first check below. If it still ran,
  // that check would find the condition back.
  platform.at(0, [&] { line.say("first"); });
  platform.at(6000, [&] { line.say("second"); });
  platform.run_until(6000 + kStands - 50);
  EXPECT_EQ(shown(), "second");
  platform.run_until(6000 + kStands + 50);
  EXPECT_EQ(shown(), "F9 taken");
}

TEST_F(MessageLineRules, TheLatestConditionShowsAndReplacingOneMovesItToTheFront) {
  line.set_condition("a", "A1");
  line.set_condition("b", "B");
  EXPECT_EQ(shown(), "B");
  // Setting an id again replaces its text and makes it the latest; had "a" kept its old place, "B"
  // would still show.
  line.set_condition("a", "A2");
  EXPECT_EQ(shown(), "A2");
  line.say("passing");
  platform.run_until(kStands + 50);
  EXPECT_EQ(shown(), "A2");
}

TEST_F(MessageLineRules, ClearingTheShownConditionShowsTheNextOrEmptiesTheLine) {
  line.set_condition("a", "A");
  line.set_condition("b", "B");
  line.clear_condition("b");
  EXPECT_EQ(shown(), "A");
  line.clear_condition("a");
  EXPECT_EQ(shown(), "");
  EXPECT_EQ(view.texts.back(), "");
}

TEST_F(MessageLineRules, ClearingAConditionLeavesAPassingMessageAndItsWaitAsTheyAre) {
  struct Case {
    const char* what;
    std::vector<std::string> conditions;
    const char* cleared;
    std::string after_wait;
  };
  // With a and b set, clearing b under the passing message shows nothing new, and "a text" comes
  // when the wait ends. With nothing left to come back to, "passing" outlasts the wait.
  const Case cases[] = {
      {"the only one: the message stays", {"a"}, "a", "passing"},
      {"one of two: the other comes back", {"a", "b"}, "b", "a text"},
      {"an unknown one", {"a"}, "x", "a text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // run_until takes a time on the clock, not a duration, so each case needs a clock of its own.
    headless::HeadlessPlatform p{"/nonexistent/QZR.exe"};
    std::unique_ptr<Form> f = p.ui().create_form({.window_class = "T"});
    ShownTexts v;
    MessageLine l{v, p.ui().create_timer(*f, 0, false)};
    for (const std::string& id : c.conditions) l.set_condition(id, id + " text");
    l.say("passing");
    // Counting the shows also catches "passing" being shown a second time, which the text alone
    // would not reveal.
    const size_t shows = v.texts.size();
    l.clear_condition(c.cleared);
    EXPECT_EQ(l.shown(), "passing");
    EXPECT_EQ(v.texts.size(), shows);
    p.run_until(kStands * 2);
    EXPECT_EQ(l.shown(), c.after_wait);
  }
}

TEST_F(MessageLineRules, AConditionSetWhileAPassingMessageStandsShowsAtOnce) {
  line.say("passing");
  platform.at(2000, [&] { line.set_condition("keys", "F9 taken"); });
  // The passing message does not return after the condition that displaced it is cleared: the line
  // ends empty.
  platform.at(3000, [&] { line.clear_condition("keys"); });
  platform.run_until(2500);
  EXPECT_EQ(shown(), "F9 taken");
  platform.run_until(kStands * 3);
  EXPECT_EQ(shown(), "");
}

TEST_F(MessageLineRules, APassingMessageGivesWayWhenAskedAndAConditionDoesNot) {
  line.say("passing");
  line.give_way();
  EXPECT_EQ(shown(), "");
  line.set_condition("keys", "F9 taken");
  line.give_way();
  EXPECT_EQ(shown(), "F9 taken");
  line.say("again");
  line.give_way();
  EXPECT_EQ(shown(), "F9 taken");
  // Its wait is over too: nothing comes back later.
  line.clear_condition("keys");
  platform.run_until(kStands * 2);
  EXPECT_EQ(view.texts, (std::vector<std::string>{"passing", "", "F9 taken", "again", "F9 taken", ""}));
}

using MainWindowMessages = MainWindowTest;

TEST_F(MainWindowMessages, TheLineSitsBelowTheTabsAndTheWindowGrowsByIt) {
  TForm_mainb& w = start();
  headless::HeadlessControl& line = control("Label_message");
  EXPECT_EQ(line.text(), "");
  EXPECT_EQ(platform().forms().front()->spec().client_h, TForm_mainb::kTabsHeight + TForm_mainb::kMessageLineHeight);
  w.messages().say("passing");
  EXPECT_EQ(line.text(), "passing");
}

TEST_F(MainWindowMessages, HiddenInTheTrayTheMessageShowsAsTheBalloon) {
  TForm_mainb& w = start();
  w.messages().say("shown on the line only");
  platform().user_minimize(w.form());
  w.messages().set_condition("c", "in the balloon");
  EXPECT_EQ(control("Label_message").text(), "in the balloon");
  EXPECT_EQ(platform().tray().balloons, (std::vector<std::string>{"in the balloon"}));
  // The double-click brings the window back, so the next message leaves the balloon count at 1.
  platform().send_message(w.form(), TForm_mainb::kTrayCallbackMessage, 0, 515);  // double-click
  w.messages().say("back on the line only");
  EXPECT_EQ(platform().tray().balloons.size(), 1u);
}

// A disk on which another program holds the settings and task files while `held`: their
// replaces go in place, as the real backend's do once its patience has run out.
class HeldDisk : public headless::PosixFileSystem {
 public:
  bool replace(const std::string& path, const std::string& bytes) override {
    in_place_ = held;
    return PosixFileSystem::replace(path, bytes);
  }
  bool last_replace_in_place() const override { return in_place_; }
  bool held = false;

 private:
  bool in_place_ = false;
};

TEST_F(MainWindowMessages, AWriteInPlaceIsSaidOnceForEachFile) {
  HeldDisk disk;
  platform().use_files(&disk);
  TForm_mainb& w = start();
  headless::HeadlessControl& line = control("Label_message");
  w.state.option_ini->write_string("s", "a", "1");
  EXPECT_EQ(line.text(), "") << "a replace that kept its safety";
  disk.held = true;
  w.state.option_ini->write_string("s", "a", "2");
  EXPECT_EQ(line.text(), "option.ini 被其他程序占用，已直接写入（没有替换的保护，写入时断电可能损坏此文件）");
  w.state.task_ini->write_string("t", "x", "1");
  EXPECT_EQ(line.text(), "btask.ini 被其他程序占用，已直接写入（没有替换的保护，写入时断电可能损坏此文件）");
  w.messages().say("later");
  w.state.option_ini->write_string("s", "a", "3");
  w.state.task_ini->write_string("t", "x", "2");
  EXPECT_EQ(line.text(), "later") << "said again";
  platform().use_files(nullptr);
}

}  // namespace
}  // namespace qzr::testing
