// Pixel tasks with a tolerance, an area and "when the colour goes": their keys in btask.ini and
// the rules by which a task's colour shows, on the headless desktop.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "tasks/task_format.h"
#include "tasks/task_match.h"
#include "ini_fixture.h"
#include "temp_folder.h"

namespace qzr::testing {
namespace {

using TaskKeys = IniTest;

TEST_F(TaskKeys, TheNewKeysFollowTheFourOnlyWhereTheyDifferAndAnAddAtDefaultErasesThem) {
  const std::string four = "x=10\r\ny=20\r\nc=0000FF\r\nt=1\r\n";
  struct Case {
    const char* what;
    std::optional<std::string> before;
    int v, w, h;
    bool n;
    std::string after;
  };
  const Case cases[] = {
      {"all four new keys", std::nullopt, 5, 30, 20, true, "[abc]\r\n" + four + "v=5\r\nw=30\r\nh=20\r\nn=1\r\n"},
      {"only the width differs", std::nullopt, 0, 30, 1, false, "[abc]\r\n" + four + "w=30\r\n"},
      {"at their defaults: as a task was always stored", std::nullopt, 0, 1, 1, false, "[abc]\r\n" + four},
      {"added again at the defaults: the new keys go, a key of someone else's stays",
       "[abc]\r\n" + four + "v=5\r\nnote=kept\r\nw=30\r\nh=20\r\nn=1\r\n[def]\r\nv=9\r\n", 0, 1, 1, false,
       "[abc]\r\n" + four + "note=kept\r\n[def]\r\nv=9\r\n"},
      {"changed in place, one erased, one added after the last key",
       "[abc]\r\n" + four + "h=3\r\nv=5\r\n", 7, 1, 2, false, "[abc]\r\n" + four + "h=2\r\nv=7\r\n"},
  };
  int serial = 0;
  for (const Case& c : cases) {
    const std::string name = "case" + std::to_string(++serial) + ".ini";
    if (c.before) put(*c.before, name);
    TaskEntry task{"10", "20", "0000FF", "1"};
    task.tolerance = c.v;
    task.width = c.w;
    task.height = c.h;
    task.when_gone = c.n;
    write_task(*open(name), "abc", task);
    EXPECT_EQ(get(name), c.after) << c.what;
  }
}

TEST_F(TaskKeys, BrokenValuesReadAsTheirDefaultAndOutOfRangeAsTheNearestSoundValue) {
  struct Case {
    std::string lines;
    int v, w, h;
    bool n;
  };
  const Case cases[] = {
      {"", 0, 1, 1, false},
      {"v=abc\r\nw=1.5\r\nh=0x10\r\nn=yes\r\n", 0, 1, 1, false},
      {"v=\r\nw=+\r\nh= \r\nn=-\r\n", 0, 1, 1, false},
      {"v=-3\r\nw=0\r\nh=-5\r\nn=2\r\n", 0, 1, 1, false},
      {"v=256\r\nw=5000\r\nh=5000\r\nn=-1\r\n", 255, 1280, 800, false},
      {"v=99999999999999999999\r\nw=99999999999999999999\r\nh=-99999999999999999999\r\n", 255, 1280, 1, false},
      {"v=255\r\nw=1280\r\nh=800\r\nn=1\r\n", 255, 1280, 800, true},
      {"v=+007\r\nw=30\r\nh=1\r\nn=01\r\n", 7, 30, 1, true},
  };
  for (const Case& c : cases) {
    put("[abc]\r\nx=1\r\ny=2\r\nc=0000FF\r\nt=0\r\n" + c.lines, "btask.ini");
    const TaskEntry task = read_task(*open("btask.ini"), "abc", {1280, 800});
    EXPECT_EQ(task.x, "1");
    EXPECT_EQ(task.tolerance, c.v) << c.lines;
    EXPECT_EQ(task.width, c.w) << c.lines;
    EXPECT_EQ(task.height, c.h) << c.lines;
    EXPECT_EQ(task.when_gone, c.n) << c.lines;
  }
}

constexpr uint32_t kRed = 0x0000FF;

// A task's look at the headless screen: 1920 x 1080 unless the case sets monitors.
class TaskMatch : public ::testing::Test {
 protected:
  static TaskEntry task(int x, int y, const std::string& c, int v = 0, int w = 1, int h = 1) {
    TaskEntry t{std::to_string(x), std::to_string(y), c, "0"};
    t.tolerance = v;
    t.width = w;
    t.height = h;
    return t;
  }
  bool shows(const TaskEntry& t) { return task_shows_colour(platform.desktop(), t, pixels); }

  TempFolder folder;
  headless::HeadlessPlatform platform{folder.path() + "/QZR.exe"};
  std::vector<uint32_t> pixels;
};

TEST_F(TaskMatch, AnyPixelOfTheAreaCountsFromItsCornersToItsEdgesAndNoneJustOutside) {
  // The area: x 100 to 129, y 200 to 219.
  const Point inside[] = {{100, 200}, {129, 200}, {100, 219}, {129, 219}, {115, 200}, {100, 210}, {129, 210}, {115, 219}};
  const Point outside[] = {{99, 200}, {130, 200}, {100, 199}, {100, 220}, {99, 199}, {130, 220}};
  const TaskEntry area = task(100, 200, "0000FF", 0, 30, 20);
  ASSERT_FALSE(shows(area));
  for (const Point p : inside) {
    platform.set_pixel(p, kRed);
    EXPECT_TRUE(shows(area)) << p.x << "," << p.y;
    platform.set_pixel(p, 0);
  }
  for (const Point p : outside) {
    platform.set_pixel(p, kRed);
    EXPECT_FALSE(shows(area)) << p.x << "," << p.y;
    platform.set_pixel(p, 0);
  }
}

TEST_F(TaskMatch, EachChannelMayDifferByTheToleranceAndNotOneStepMore) {
  // The pixel 10, 100, 200 (red, green, blue) against colours off by d in one channel.
  platform.fill_pixels({4, 4, 3, 3}, 0xC8640A);
  struct Case {
    const char* c;
    int v;
    bool shows;
  };
  const Case cases[] = {
      {"C8640A", 0, true},  {"C8640D", 3, true},  {"C8640D", 2, false}, {"C86107", 3, true},
      {"C86707", 2, false}, {"CB640A", 3, true},  {"C5640A", 2, false}, {"C8640A", 255, true},
      {"000000", 199, false}, {"000000", 200, true}, {"FFFFFF", 245, true}, {"FFFFFF", 244, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shows(task(5, 5, c.c, c.v)), c.shows) << c.c << " v=" << c.v;
    EXPECT_EQ(shows(task(4, 4, c.c, c.v, 3, 3)), c.shows) << c.c << " v=" << c.v << " in a 3x3 area";
  }
}

TEST_F(TaskMatch, WithAToleranceOrAnAreaOnlySixUpperCaseDigitsCanMatch) {
  platform.set_pixel({5, 5}, 0x0A0B0C);
  for (const char* c : {"0a0b0c", "0", "A0B0C", "00A0B0C", "FFFFFFFF", "0A0B0C ", "", "0A0B0G"}) {
    EXPECT_FALSE(shows(task(5, 5, c, 12))) << c;
    EXPECT_FALSE(shows(task(4, 4, c, 0, 2, 2))) << c;
  }
  EXPECT_TRUE(shows(task(5, 5, "0A0B0C", 1)));
}

TEST_F(TaskMatch, ASinglePointWithoutToleranceKeepsTheExactTextRuleAndItsOneRead) {
  platform.set_screen(0, 0, 100, 100);
  platform.set_pixel({5, 5}, kRed);
  const int reads = platform.pixel_reads();
  EXPECT_TRUE(shows(task(5, 5, "0000FF")));
  EXPECT_FALSE(shows(task(5, 5, "0000ff")));
  // Off the screen the point reads FFFFFFFF, and a task of that colour matches there.
  EXPECT_TRUE(shows(task(-1, 5, "FFFFFFFF")));
  EXPECT_EQ(platform.pixel_reads() - reads, 3);
  EXPECT_EQ(platform.screen_copies(), 0);
  // With a tolerance or an area, nothing off the screen matches.
  EXPECT_FALSE(shows(task(-1, 5, "FFFFFFFF", 1)));
  EXPECT_FALSE(shows(task(-3, 5, "FFFFFFFF", 0, 2, 2)));
  EXPECT_FALSE(shows(task(-1, 5, "FFFFFF", 255)));
}

TEST_F(TaskMatch, AnAreaIsOneCopyOfItsPartOnTheScreen) {
  platform.set_screen(0, 0, 100, 100);
  const int reads = platform.pixel_reads();
  // Off the left and bottom: the corner on the screen counts, and only it is copied.
  platform.set_pixel({0, 99}, kRed);
  EXPECT_TRUE(shows(task(-50, 90, "0000FF", 0, 51, 60)));
  EXPECT_EQ(platform.screen_copies(), 1);
  EXPECT_EQ(pixels.size(), 10u);
  // White everywhere off the screen, where a pixel would read FFFFFFFF: no tolerance reaches it.
  EXPECT_FALSE(shows(task(-50, -50, "FFFFFF", 255, 40, 200)));
  EXPECT_FALSE(shows(task(100, 0, "FFFFFF", 255, 10, 10)));
  // Nothing of it on the screen: not even one copy is needed.
  EXPECT_EQ(platform.screen_copies(), 1);
  EXPECT_EQ(platform.pixel_reads(), reads);
  // Ends beyond 32 bits do not wrap round onto the screen.
  platform.set_pixel({99, 0}, kRed);
  EXPECT_TRUE(shows(task(99, 0, "0000FF", 0, INT32_MAX, INT32_MAX)));
  EXPECT_FALSE(shows(task(INT32_MAX, 0, "0000FF", 255, INT32_MAX, 1)));
}

TEST_F(TaskMatch, TheGapBetweenMonitorsOfUnequalSizeNeverMatches) {
  // A 100 x 100 monitor beside a 100 x 50 one: below the second is a gap of 100 x 50.
  platform.set_monitors({{0, 0, 100, 100}, {100, 0, 100, 50}});
  // Any colour on a monitor is within 255; in the gap nothing is.
  EXPECT_FALSE(shows(task(100, 50, "000000", 255, 100, 50)));
  EXPECT_FALSE(shows(task(150, 60, "FFFFFF", 255, 10, 10)));
  EXPECT_TRUE(shows(task(150, 49, "000000", 255, 10, 10)));
  // An area over both monitors and the gap: the gap's pixels do not count.
  platform.set_pixel({199, 0}, kRed);
  EXPECT_TRUE(shows(task(99, 0, "0000FF", 0, 101, 100)));
  platform.set_pixel({199, 0}, 0);
  EXPECT_FALSE(shows(task(99, 0, "0000FF", 0, 101, 100)));
  EXPECT_FALSE(shows(task(99, 0, "FFFFFF", 254, 101, 100)));
}

}  // namespace
}  // namespace qzr::testing
