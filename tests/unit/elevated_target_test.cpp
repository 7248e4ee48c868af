// A target window that runs elevated is named once per run and window, and the run goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script_fixture.h"
#include "state/elevated_target.h"
#include "state/messages.h"

namespace qzr::testing {
namespace {

struct SaidMessages final : Messages {
  void say(const std::string& text) override { said.push_back(text); }
  void set_condition(const std::string&, const std::string&) override {}
  void clear_condition(const std::string&) override {}
  std::vector<std::string> said;
};

constexpr uintptr_t kElevated = 11, kElevatedToo = 12, kPlain = 13;

class ElevatedTargets : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    // Left third elevated, middle third plain, right third elevated again, another window.
    platform().add_window(kElevated, 0, 0, 100, 100, true);
    platform().add_window(kPlain, 100, 0, 200, 100, false);
    platform().add_window(kElevatedToo, 200, 0, 300, 100, true);
  }
  size_t named(const std::vector<std::string>& said) {
    size_t n = 0;
    for (const std::string& s : said) n += s == kElevatedText;
    return n;
  }
  static constexpr const char* kElevatedText = "目标窗口以管理员身份运行，点击无效；请以管理员身份运行本程序";
};

TEST_F(ElevatedTargets, EachElevatedWindowIsNamedOncePerRunAndAskedOnlyWhenTheWindowChanges) {
  ElevatedTargetCheck check(platform().desktop());
  SaidMessages messages;
  struct Step {
    Point at;
    size_t named_after;
    int questions_after;
  };
  const Step steps[] = {
      {{10, 10}, 1, 1},   // elevated: named
      {{20, 20}, 1, 1},   // the same window: not asked again
      {{150, 10}, 1, 2},  // a plain one
      {{10, 10}, 1, 2},   // back to the first: named already, so not asked
      {{250, 10}, 2, 3},  // another elevated one
      {{500, 10}, 2, 3},  // no window there
  };
  check.start_run();
  for (const Step& s : steps) {
    check.look_at(s.at, messages);
    EXPECT_EQ(named(messages.said), s.named_after) << s.at.x;
    EXPECT_EQ(platform().higher_questions(), s.questions_after) << s.at.x;
  }
  EXPECT_EQ(messages.said.size(), named(messages.said));
  check.start_run();
  check.look_at({10, 10}, messages);
  EXPECT_EQ(named(messages.said), 3u) << "a new run names it again";
}

TEST_F(ElevatedTargets, AClickRunIntoAnElevatedWindowSaysSoAndKeepsClicking) {
  start();
  platform().set_cursor({50, 50});
  platform().at(2500, [this] { press(0, 121); });
  ASSERT_TRUE(press(0, 120));
  EXPECT_EQ(control("Label_message").text(), kElevatedText);
  size_t downs = 0;
  for (const auto& b : platform().button_events()) downs += b.button == kLeftDown;
  EXPECT_EQ(downs, 3u);
  EXPECT_EQ(platform().higher_questions(), 1) << "asked before the first click, not again";
}

TEST_F(ElevatedTargets, AClickRunIntoAPlainWindowSaysNothing) {
  start();
  platform().set_cursor({150, 50});
  platform().at(1500, [this] { press(0, 121); });
  ASSERT_TRUE(press(0, 120));
  EXPECT_EQ(control("Label_message").text(), "");
  EXPECT_EQ(platform().higher_questions(), 1);
}

// A playback's view that keeps what the playback said.
struct SayingPlayerView final : PlayerView {
  int speed() override { return 10; }
  bool task_watcher_on() override { return false; }
  Messages* messages() override { return &said; }
  SaidMessages said;
};

TEST_F(ElevatedTargets, APlaybackNamesTheElevatedWindowItsFramesGoToOnceAndPlaysEveryFrame) {
  SayingPlayerView view;
  ProgramState state;
  state.app_path = folder.path() + "/";
  Playback playback(platform(), state);
  // Plain, then into the elevated window and about inside it, and out again.
  put_scratch({{150, 10}, {10, 10, "WM_LBUTTONDOWN"}, {20, 10, "WM_LBUTTONUP"}, {150, 10}, {30, 30}});
  playback.play(view, "", 0);
  EXPECT_EQ(view.said.said, std::vector<std::string>{kElevatedText});
  EXPECT_EQ(platform().pointer_moves().size(), 5u);
  EXPECT_EQ(platform().button_events().size(), 2u);
  playback.play(view, "", 0);
  EXPECT_EQ(named(view.said.said), 2u) << "the next playback is a run of its own";
}

TEST_F(ElevatedTargets, AnEventOfEvIsLookedAtWhereItLands) {
  SayingPlayerView view;
  ProgramState state;
  state.app_path = folder.path() + "/";
  Playback playback(platform(), state);
  // The frame's point is in the plain window, its click in the elevated one.
  folder.put("jb_rec.ini", "[0]\r\nev=Ld250,10 Lu250,10\r\nx=150\r\ny=10\r\n[all]\r\nvalue=1\r\n");
  playback.play(view, "", 0);
  EXPECT_EQ(view.said.said, std::vector<std::string>{kElevatedText});
}

}  // namespace
}  // namespace qzr::testing
