// Where a frame's recorded points go now: onto the recorded window where it is now, at its
// monitor's DPI; as recorded off it, on no window and for a plain move while it is closed;
// waiting for it, or ending, for a button or wheel event that would click blindly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "script/window_follow.h"
#include "temp_folder.h"

namespace qzr::testing {
namespace {

using Outcome = WindowFollow::Outcome;
using Window = headless::HeadlessWindows::Window;

TEST(PointPlace, HalfAwayFromZeroAndTheOrderOfTheMappings) {
  struct Case {
    int64_t value, numerator, denominator;
    int32_t rounded;
  };
  const Case cases[] = {
      {1, 144, 96, 2}, {-1, 144, 96, -2}, {3, 120, 96, 4}, {-3, 120, 96, -4}, {5, 96, 144, 3},
      {1, 96, 192, 1}, {-1, 96, 192, -1}, {2, 96, 192, 1},  {0, 144, 96, 0},  {-7, 96, 96, -7},
      {int64_t{INT32_MAX} * 4, 1, 1, INT32_MAX},
  };
  for (const Case& c : cases)
    EXPECT_EQ(scale_rounded(c.value, c.numerator, c.denominator), c.rounded) << c.value << "*" << c.numerator << "/" << c.denominator;

  PointPlacing placing;
  placing.window = WindowMapping{{100, 100, 400, 300}, 96, {600, 350, 600, 450}, 144};
  placing.scale = ScreenScale{{0, 0, 1920, 1080}, {0, 0, 1280, 720}};
  using By = PlacedPoint::By;
  // Inside the window: the window's mapping, not the screen's.
  EXPECT_EQ(place_point(placing, {101, 100}), (PlacedPoint{{602, 350}, By::Window}));
  // The rectangle's right and bottom edges are outside it: the screen's scale.
  EXPECT_EQ(place_point(placing, {500, 150}), (PlacedPoint{{333, 100}, By::Scale}));
  // Off the recorded primary monitor: as recorded.
  EXPECT_EQ(place_point(placing, {-5, 150}), (PlacedPoint{{-5, 150}, By::AsRecorded}));
  // A held drag's mapping takes the points outside the rectangle too.
  placing.whole_screen = true;
  EXPECT_EQ(place_point(placing, {99, 100}), (PlacedPoint{{598, 350}, By::Window}));
}

class FollowTest : public ::testing::Test {
 protected:
  static constexpr uintptr_t kEditor = 1, kOther = 2, kPopup = 3, kSecond = 4;
  static constexpr uint32_t kEditorProcess = 100, kOtherProcess = 200;
  // Recorded at (100, 100), 400 x 300 at 96 DPI.
  static RecordedWindow recorded(std::string title = "doc - Editor") {
    return {"editor.exe", "EditorFrame", {100, 100, 400, 300}, 96, std::move(title)};
  }
  static WindowInfo info(uintptr_t id, ScreenRect rect, std::string title = "doc - Editor", uint32_t process = kEditorProcess,
                         std::string image = "Editor.EXE", std::string window_class = "EditorFrame") {
    WindowInfo w;
    w.id = id;
    w.image = std::move(image);
    w.window_class = std::move(window_class);
    w.title = std::move(title);
    w.rect = rect;
    w.process = process;
    w.visible = true;
    return w;
  }
  void open(const WindowInfo& w, int32_t dpi = 96, bool on_top = false) {
    windows().open(Window{w, dpi, false, on_top});
  }
  void start(bool follow = true, std::optional<ScreenScale> scale = std::nullopt) {
    follow_.start();
    follow_.begin_pass({follow, scale});
    follow_.name_window(WindowName{recorded()});
  }
  WindowFollow::Plan plan(std::vector<FramePoint> points) {
    WindowFollow::Plan p = follow_.plan(points, held_);
    if (p.outcome == Outcome::Play) {
      follow_.played();
      for (const FramePoint& f : points) {
        if (f.use == PointUse::Press) held_ = true;
      }
      // The tests' drags end with their last release.
      if (!points.empty() && points.back().use == PointUse::Release) held_ = false;
    }
    return p;
  }
  static FramePoint move(int x, int y) { return {{x, y}, PointUse::Move}; }
  static FramePoint press(int x, int y) { return {{x, y}, PointUse::Press, 0}; }
  static FramePoint release(int x, int y) { return {{x, y}, PointUse::Release, 0}; }
  static FramePoint wheel(int x, int y) { return {{x, y}, PointUse::Wheel}; }
  static std::vector<Point> at(std::initializer_list<Point> points) { return points; }
  headless::HeadlessWindows& windows() { return platform_.windows(); }

  TempFolder folder_;
  headless::HeadlessPlatform platform_{folder_.file("QZR.exe")};
  WindowFollow follow_{platform_.desktop(), platform_.clock()};
  bool held_ = false;
};

TEST_F(FollowTest, TheMappingTable) {
  struct Case {
    const char* what;
    std::vector<WindowInfo> open;  // the bottom one first
    int32_t dpi;
    std::vector<FramePoint> points;
    Outcome outcome;
    std::vector<Point> at;
  };
  const ScreenRect moved{600, 350, 400, 300};
  const Case cases[] = {
      {"moved: every point at the same offset", {info(kEditor, moved)}, 96,
       {press(150, 120), release(150, 120), move(499, 399)}, Outcome::Play, at({{650, 370}, {650, 370}, {999, 649}})},
      {"another DPI: the offset scaled, half away from zero", {info(kEditor, {600, 350, 600, 450})}, 144,
       {press(101, 103), wheel(150, 120)}, Outcome::Play, at({{602, 355}, {675, 380}})},
      {"outside the recorded rectangle: as recorded", {info(kEditor, moved)}, 96,
       {press(50, 50), release(500, 100), move(99, 399)}, Outcome::Play, at({{50, 50}, {500, 100}, {99, 399}})},
      {"a move over a window that has closed: as recorded", {}, 96, {move(150, 120)}, Outcome::Play, at({{150, 120}})},
      {"a click into a window that is not open waits", {}, 96, {move(10, 10), press(150, 120)}, Outcome::Wait, {}},
      {"another executable or class is not the window", {info(kOther, moved, "doc - Editor", kOtherProcess, "viewer.exe"),
        info(kSecond, moved, "doc - Editor", kEditorProcess, "editor.exe", "EditorDialog")}, 96,
       {press(150, 120)}, Outcome::Wait, {}},
      {"one window of the kind is it, whatever its title", {info(kEditor, moved, "other - Editor")}, 96,
       {press(150, 120)}, Outcome::Play, at({{650, 370}})},
      {"several: the one with the recorded title, also when lower",
       {info(kEditor, moved), info(kSecond, {0, 0, 400, 300}, "new - Editor")}, 96, {press(150, 120)},
       Outcome::Play, at({{650, 370}})},
      {"several and none with the title: no guess, it waits",
       {info(kEditor, moved, "a - Editor"), info(kSecond, {0, 0, 400, 300}, "b - Editor")}, 96,
       {press(150, 120)}, Outcome::Wait, {}},
      {"a shrunken window ends the playback", {info(kEditor, {600, 350, 100, 100})}, 96, {press(250, 150)},
       Outcome::Shrunken, {}},
      {"a plain move into the shrunken part is no click: it plays", {info(kEditor, {600, 350, 100, 100})}, 96,
       {move(250, 150)}, Outcome::Play, at({{750, 400}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (uintptr_t id : {kEditor, kOther, kPopup, kSecond}) windows().close(id);
    for (const WindowInfo& w : c.open) open(w, c.dpi);
    start();
    held_ = false;
    const WindowFollow::Plan p = plan(c.points);
    EXPECT_EQ(p.outcome, c.outcome);
    EXPECT_EQ(p.at, c.at);
  }
}

TEST_F(FollowTest, TheWindowWithTheRecordedTitleIsRaisedAndClickedWhenItIsTheLowerOne) {
  open(info(kEditor, {600, 350, 400, 300}));
  open(info(kSecond, {550, 300, 400, 300}, "new - Editor"));
  start();
  EXPECT_EQ(plan({press(150, 120)}).at, at({{650, 370}}));
  EXPECT_EQ(windows().raises(), 1);
  EXPECT_EQ(windows().foreground(), kEditor);
  // In front now: the next click raises nothing.
  EXPECT_EQ(plan({release(150, 120)}).outcome, Outcome::Play);
  EXPECT_EQ(windows().raises(), 1);
}

TEST_F(FollowTest, AClickCoveredAfterTheRaiseOrWhoseRaiseIsRefusedEndsButNotOverTheWindowsOwnPopups) {
  // Another program's window that stays on top, over part of the editor.
  open(info(kEditor, {600, 350, 400, 300}));
  open(info(kOther, {600, 350, 100, 100}, "tip", kOtherProcess, "tip.exe", "Tip"), 96, true);
  start();
  EXPECT_EQ(plan({press(150, 120)}).outcome, Outcome::Covered);
  EXPECT_EQ(windows().raises(), 1);
  // Beside it the editor takes the click.
  EXPECT_EQ(plan({press(300, 300), release(300, 300)}).at, at({{800, 550}, {800, 550}}));

  // The editor's own menu, and a dialog of its process, over the point.
  windows().close(kOther);
  WindowInfo menu = info(kPopup, {600, 350, 100, 100}, "", 999, "editor.exe", "#32768");
  menu.owner = kEditor;
  open(menu, 96, true);
  EXPECT_EQ(plan({press(150, 120), release(150, 120)}).outcome, Outcome::Play);
  windows().close(kPopup);
  open(info(kPopup, {600, 350, 100, 100}, "Save as", kEditorProcess, "editor.exe", "#32770"), 96, true);
  EXPECT_EQ(plan({press(150, 120), release(150, 120)}).outcome, Outcome::Play);
  windows().close(kPopup);

  // Another program has the input and the system refuses the raise.
  open(info(kOther, {0, 0, 50, 50}, "other", kOtherProcess, "other.exe", "Other"));
  windows().raise(kOther);
  windows().refuse_raises(true);
  EXPECT_EQ(plan({press(150, 120)}).outcome, Outcome::Covered);
  EXPECT_EQ(windows().foreground(), kOther);
}

TEST_F(FollowTest, AMinimizedWindowIsRestoredFirstAndHiddenOrCloakedOnesDoNotCount) {
  WindowInfo editor = info(kEditor, {600, 350, 400, 300});
  editor.minimized = true;
  open(editor);
  start();
  // A move does not restore it, and goes where it was recorded.
  EXPECT_EQ(plan({move(150, 120)}).at, at({{150, 120}}));
  EXPECT_EQ(windows().restores(), 0);
  EXPECT_EQ(plan({press(150, 120), release(150, 120)}).at, at({{650, 370}, {650, 370}}));
  EXPECT_EQ(windows().restores(), 1);

  windows().close(kEditor);
  WindowInfo hidden = info(kEditor, {600, 350, 400, 300});
  hidden.visible = false;
  WindowInfo cloaked = info(kSecond, {600, 350, 400, 300});
  cloaked.cloaked = true;
  open(hidden);
  open(cloaked);
  start();
  EXPECT_EQ(plan({press(150, 120)}).outcome, Outcome::Wait);
}

TEST_F(FollowTest, ADragKeepsTheMappingOfItsDownAcrossTheEdgeAndWhileItsWindowMoves) {
  open(info(kEditor, {600, 350, 400, 300}));
  start();
  EXPECT_EQ(plan({press(120, 110)}).at, at({{620, 360}}));
  // The title bar's drag moves the window under the pointer; and a wn of the window moved
  // comes meanwhile: the drag's points keep the down's mapping, also past the recorded edge.
  windows().move(kEditor, {700, 400, 400, 300});
  follow_.name_window(WindowName{RecordedWindow{"editor.exe", "EditorFrame", {150, 100, 400, 300}, 96, "doc - Editor"}});
  EXPECT_EQ(plan({move(170, 110)}).at, at({{670, 360}}));
  EXPECT_EQ(plan({move(90, 110), release(60, 90)}).at, at({{590, 360}, {560, 340}}));
  // After the up the window's wn maps again, from where the window is now.
  EXPECT_EQ(plan({press(160, 110)}).at, at({{710, 410}}));
  plan({release(160, 110)});

  // A drag that began on no window stays as recorded, into the window too.
  EXPECT_EQ(plan({press(50, 50), move(160, 110), release(170, 110)}).at, at({{50, 50}, {160, 110}, {170, 110}}));
}

TEST_F(FollowTest, ADragWaitsForItsWindowWhenItClosesAndAStopForgetsTheDrag) {
  open(info(kEditor, {600, 350, 400, 300}));
  start();
  plan({press(120, 110)});
  windows().close(kEditor);
  EXPECT_EQ(plan({move(130, 110)}).outcome, Outcome::Wait);
  EXPECT_FALSE(follow_.look_again());
  // Open again: a new window.
  open(info(kSecond, {0, 0, 400, 300}));
  EXPECT_TRUE(follow_.look_again());
  EXPECT_EQ(plan({move(130, 110)}).at, at({{30, 10}}));
  // The stop released the button: the drag's mapping is gone, points outside play as recorded.
  held_ = false;
  EXPECT_EQ(plan({move(90, 110)}).at, at({{90, 110}}));
}

TEST_F(FollowTest, NoWindowAWnThatDidNotReadAndFollowingOffPlayAsRecordedButTheScreensScaleApplies) {
  open(info(kEditor, {600, 350, 400, 300}));
  const ScreenScale half{{0, 0, 1920, 1080}, {0, 0, 960, 540}};
  start(true, half);
  follow_.name_window(WindowName{});
  EXPECT_EQ(plan({press(150, 120), release(150, 120)}).at, at({{75, 60}, {75, 60}}));
  follow_.name_window(std::nullopt);
  EXPECT_EQ(plan({press(150, 120), release(150, 120)}).at, at({{75, 60}, {75, 60}}));
  // On a monitor left of the primary one: as recorded.
  EXPECT_EQ(plan({press(-300, 120), release(-300, 120)}).at, at({{-300, 120}, {-300, 120}}));
  start(false);
  EXPECT_EQ(plan({press(150, 120), release(150, 120)}).at, at({{150, 120}, {150, 120}}));
  EXPECT_EQ(windows().raises(), 0);
  // A window the wn names maps, and the scale applies only beside it.
  start(true, half);
  EXPECT_EQ(plan({press(150, 120), release(150, 120), move(40, 40)}).at, at({{650, 370}, {650, 370}, {20, 20}}));
}

TEST_F(FollowTest, AMoveLooksForAClosedWindowOnlyNowAndThenAClickAlways) {
  start();
  for (int i = 0; i < 10; ++i) plan({move(150, 120)});
  EXPECT_EQ(windows().listings(), 1);
  plan({press(150, 120)});
  plan({press(150, 120)});
  EXPECT_EQ(windows().listings(), 3);
  // Found, it is not listed again while it stays open.
  open(info(kEditor, {600, 350, 400, 300}));
  EXPECT_EQ(plan({press(150, 120), release(150, 120)}).outcome, Outcome::Play);
  for (int i = 0; i < 10; ++i) plan({move(150, 120)});
  EXPECT_EQ(windows().listings(), 4);
}

}  // namespace
}  // namespace qzr::testing
