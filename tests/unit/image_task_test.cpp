// Tasks that wait for an image: their keys in btask.ini, and the watcher finding the image on the
// headless screen, saying why one cannot match, and searching across its slices.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ini/ini_file.h"
#include "script/playback.h"
#include "state/messages.h"
#include "state/program_state.h"
#include "script/point_place.h"
#include "tasks/bmp_image.h"
#include "tasks/task_format.h"
#include "tasks/task_list.h"
#include "tasks/task_watcher.h"
#include "ini_fixture.h"
#include "script_fixture.h"

namespace qzr::testing {
namespace {

using ImageTaskKeys = IniTest;

TEST_F(ImageTaskKeys, AnImageTaskHasNoColourAndAColourTaskNoImageKeysEachErasingTheOthers) {
  TaskEntry image{"10", "20", "0000FF", "1"};
  image.width = 300;
  image.height = 200;
  image.image = "abc.bmp";
  image.image_x = "50";
  image.image_y = "60";
  image.image_dpi = 96;
  TaskEntry colour{"10", "20", "0000FF", "1"};
  struct Case {
    const char* what;
    std::string before;
    TaskEntry task;
    std::string after;
  };
  TaskEntry full = image;
  full.share = 95;
  full.play_where_found = true;
  full.tolerance = 5;
  full.when_gone = true;
  const Case cases[] = {
      {"a new image task: no c, its keys after the old ones", "", image,
       "[abc]\r\nx=10\r\ny=20\r\nt=1\r\nw=300\r\nh=200\r\nimg=abc.bmp\r\nix=50\r\niy=60\r\nidpi=96\r\n"},
      {"every key", "", full,
       "[abc]\r\nx=10\r\ny=20\r\nt=1\r\nv=5\r\nw=300\r\nh=200\r\nn=1\r\nimg=abc.bmp\r\np=95\r\no=1\r\nix=50\r\n"
       "iy=60\r\nidpi=96\r\n"},
      {"a colour task added again as an image task loses its c",
       "[abc]\r\nx=1\r\ny=2\r\nc=00FF00\r\nt=0\r\n", image,
       "[abc]\r\nx=10\r\ny=20\r\nt=1\r\nw=300\r\nh=200\r\nimg=abc.bmp\r\nix=50\r\niy=60\r\nidpi=96\r\n"},
      {"an image task added again as a colour task loses every image key",
       "[abc]\r\nx=1\r\ny=2\r\nt=0\r\nimg=abc.bmp\r\np=90\r\no=1\r\nix=5\r\niy=6\r\nidpi=120\r\nkept=1\r\n", colour,
       "[abc]\r\nx=10\r\ny=20\r\nt=1\r\nkept=1\r\nc=0000FF\r\n"},
  };
  int serial = 0;
  for (const Case& c : cases) {
    const std::string name = "case" + std::to_string(++serial) + ".ini";
    if (!c.before.empty()) put(c.before, name);
    write_task(*open(name), "abc", c.task);
    EXPECT_EQ(get(name), c.after) << c.what;
  }
}

TEST_F(ImageTaskKeys, TheShareReadsAsTheNearestSoundValueAndTheOtherKeysAsWritten) {
  const std::pair<const char*, int> shares[] = {{"", 100},  {"abc", 100}, {"30", 50}, {"50", 50},
                                                {"99", 99}, {"100", 100}, {"150", 100}, {"-7", 50}};
  for (const auto& [text, share] : shares) {
    put(std::string("[abc]\r\nx=1\r\ny=2\r\nt=0\r\nimg=a.bmp\r\np=") + text + "\r\n", "btask.ini");
    EXPECT_EQ(read_task(*open("btask.ini"), "abc").share, share) << text;
  }
  put("[abc]\r\nx=1\r\ny=2\r\nc=0000FF\r\nt=0\r\nimg=a.bmp\r\no=1\r\nix=-5\r\niy=x\r\nidpi=144\r\n", "btask.ini");
  const TaskEntry task = read_task(*open("btask.ini"), "abc");
  EXPECT_TRUE(task.image_task());  // img counts where c stands too
  EXPECT_TRUE(task.play_where_found);
  EXPECT_EQ(task.image_x, "-5");
  EXPECT_EQ(task.image_y, "x");
  EXPECT_EQ(task.image_dpi, 144);
}

TEST(ImagePath, ANameWithAFolderOrOutsideTheFolderIsRefused) {
  EXPECT_EQ(image_path("C:\\q\\", "abc.bmp"), "C:\\q\\jb_img\\abc.bmp");
  EXPECT_EQ(image_path("C:\\q\\", "a..b.bmp"), "C:\\q\\jb_img\\a..b.bmp");
  for (const char* bad : {"..", "..\\btask.ini", "sub\\a.bmp", "sub/a.bmp", "C:a.bmp", "", " a.bmp"})
    EXPECT_EQ(image_path("C:\\q\\", bad), std::nullopt) << bad;
}

// A patch of 8 x 6 pixels, each of its own colour far from black and from its neighbours'.
Image patch() {
  Image image{8, 6, {}};
  for (uint32_t i = 0; i < 48; ++i) image.pixels.push_back(0x404040 + (i % 8) * 0x18 + (i / 8) * 0x1800);
  return image;
}

class ImageTasks : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    put_named("abc", {{1, 1}, {2, 2}});
    put_named("def", {{3, 3}});
  }
  void put_image(const std::string& file, const std::string& bytes) {
    std::filesystem::create_directories(folder.native("jb_img"));
    folder.put("jb_img/" + file, bytes);
  }
  void draw(Point at, const Image& image = patch(), bool on = true) {
    for (int32_t y = 0; y < image.height; ++y)
      for (int32_t x = 0; x < image.width; ++x)
        platform().set_pixel({at.x + x, at.y + y}, on ? image.pixels[static_cast<size_t>(y) * image.width + x] : 0);
  }
  static std::string task(const std::string& name, ScreenRect area, const std::string& more = "") {
    return "[" + name + "]\r\nx=" + std::to_string(area.left) + "\r\ny=" + std::to_string(area.top) +
           "\r\nt=0\r\nw=" + std::to_string(area.width) + "\r\nh=" + std::to_string(area.height) +
           "\r\nimg=" + name + ".bmp\r\n" + more;
  }
  void watch() { window().watcher().start(); }
  std::string line() { return window().message_line().shown(); }
};

TEST_F(ImageTasks, FiresWhereverTheImageShowsWhollyInsideItsAreaAndNotAcrossItsEdge) {
  put_image("abc.bmp", write_bmp(patch()));
  put_ini("btask.ini", task("abc", {100, 100, 60, 40}));
  start();
  watch();
  // Across the right edge and across the bottom: no place inside the area holds it.
  draw({153, 120});
  draw({110, 135});
  platform().run_until(1600);
  EXPECT_EQ(moves(), 0u);
  draw({153, 120}, patch(), false);
  draw({110, 135}, patch(), false);
  // Its last place inside the area, the corner opposite the area's.
  draw({152, 134});
  platform().run_until(2020);
  EXPECT_EQ(moves(), 2u);
}

TEST_F(ImageTasks, OnlyThePartOfTheAreaOnAMonitorIsSeenAndTheGapBetweenMonitorsNeverMatches) {
  // A second monitor of 1280 x 720 to the right: below it, a gap.
  platform().set_monitors({{0, 0, 1920, 1080}, {1920, 0, 1280, 720}});
  put_image("abc.bmp", write_bmp(patch()));
  put_image("def.bmp", write_bmp(patch()));
  // The area runs off the right of the virtual screen and down into the gap.
  put_ini("btask.ini", task("abc", {3150, 700, 100, 40}) + task("def", {3150, 700, 100, 40}, "p=75\r\n"));
  start();
  // Two of its six rows in the gap: 33 % of it off the monitors.
  draw({3160, 716});
  watch();
  platform().run_until(600);
  EXPECT_EQ(moves(), 0u);
  // One row in the gap, 17 %: within def's share, not within abc's.
  draw({3160, 716}, patch(), false);
  draw({3160, 715});
  platform().run_until(1100);
  EXPECT_EQ(platform().pointer_moves(), (std::vector<Point>{{3, 3}}));
  // Against the right edge of the screen, whole: both.
  draw({3160, 715}, patch(), false);
  draw({3192, 702});
  platform().run_until(1600);
  EXPECT_EQ(platform().pointer_moves(), (std::vector<Point>{{3, 3}, {1, 1}, {2, 2}, {3, 3}}));
}

TEST_F(ImageTasks, ATaskWhoseImageGoesFiresOnceItIsGone) {
  put_image("abc.bmp", write_bmp(patch()));
  put_ini("btask.ini", task("abc", {0, 0, 300, 200}, "n=1\r\n"));
  draw({40, 50});
  start();
  watch();
  platform().run_until(1600);
  EXPECT_EQ(moves(), 0u);
  platform().at(1700, [&] { draw({40, 50}, patch(), false); });
  platform().run_until(2020);
  EXPECT_EQ(moves(), 2u);
  platform().run_until(4000);
  EXPECT_EQ(moves(), 2u);
}

TEST_F(ImageTasks, AFileChangedBetweenTicksIsReadAgainAndAMendedImageClearsItsCondition) {
  put_image("abc.bmp", "not a bitmap");
  put_ini("btask.ini", task("abc", {0, 0, 100, 100}));
  draw({20, 30});
  start();
  watch();
  platform().run_until(600);
  EXPECT_EQ(line(), "任务“abc”的图像无法读取");
  EXPECT_EQ(moves(), 0u);
  put_image("abc.bmp", write_bmp(patch()));
  platform().run_until(1100);
  EXPECT_EQ(line(), "");
  EXPECT_EQ(moves(), 2u);
}

TEST(PointPlace, AShiftComesAfterTheScreensScaleAndNeverMovesAPointAWindowMaps) {
  const WindowMapping editor{{100, 100, 400, 300}, 96, {600, 350, 400, 300}, 96};
  const ScreenScale doubled{{0, 0, 1000, 1000}, {0, 0, 2000, 2000}};
  using By = PlacedPoint::By;
  struct Case {
    PointPlacing placing;
    Point recorded;
    PlacedPoint placed;
  };
  const Case cases[] = {
      {{.shift = {10, -6}}, {5, 6}, {{15, 0}, By::Shifted}},
      {{}, {5, 6}, {{5, 6}, By::AsRecorded}},
      {{.window = editor, .shift = {10, -6}}, {150, 120}, {{650, 370}, By::Window}},
      {{.window = editor, .shift = {10, -6}}, {50, 50}, {{60, 44}, By::Shifted}},
      {{.window = editor, .whole_screen = true, .shift = {10, -6}}, {50, 50}, {{550, 300}, By::Window}},
      {{.scale = doubled, .shift = {10, 4}}, {10, 10}, {{30, 24}, By::Shifted}},
      {{.scale = doubled}, {10, 10}, {{20, 20}, By::Scale}},
      {{.shift = {INT32_MAX, 0}}, {INT32_MAX, 0}, {{INT32_MAX, 0}, By::Shifted}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(place_point(c.placing, c.recorded), c.placed) << c.recorded.x << "," << c.recorded.y;
}

TEST_F(ImageTasks, PlayingWhereFoundShiftsEveryPointByTheDistanceFromTheCaptureAndNothingElseDoes) {
  put_named("ev", {});
  folder.put("jb_rec/ev.ini", "[0]\r\nx=20\r\ny=30\r\nkp=WM_LBUTTONUP\r\nev=Ld10,12 Lu10,12\r\n[all]\r\nvalue=1\r\n");
  put_image("abc.bmp", write_bmp(patch()));
  put_image("def.bmp", write_bmp(patch()));
  put_image("ev.bmp", write_bmp(patch()));
  // Captured at (100, 100); found at (300, 250): 200 right, 150 down.
  const std::string captured = "ix=100\r\niy=100\r\n";
  put_ini("btask.ini", task("abc", {0, 0, 500, 500}, "o=1\r\n" + captured) + task("def", {0, 0, 500, 500}, captured) +
                           task("ev", {0, 0, 500, 500}, "o=1\r\n" + captured));
  draw({300, 250});
  start();
  watch();
  platform().run_until(600);
  EXPECT_EQ(platform().pointer_moves(), (std::vector<Point>{{201, 151}, {202, 152}, {3, 3}, {220, 180}}));
  // The events of ev went out at their shifted points too.
  std::vector<Point> at;
  for (const InputEvent& e : platform().input_events())
    if (e.kind == InputEvent::Kind::Mouse && e.at) at.push_back(*e.at);
  EXPECT_EQ(at, (std::vector<Point>{{210, 162}, {210, 162}}));
}

TEST_F(ImageTasks, ATaskThatPlaysOnceItsImageIsGoneShiftsFromWhereItWasLastSeen) {
  put_image("abc.bmp", write_bmp(patch()));
  put_ini("btask.ini", task("abc", {0, 0, 500, 500}, "n=1\r\no=1\r\nix=0\r\niy=0\r\n"));
  draw({40, 50});
  start();
  watch();
  platform().at(700, [&] {
    draw({40, 50}, patch(), false);
    draw({60, 70});
  });
  platform().at(1200, [&] { draw({60, 70}, patch(), false); });
  platform().run_until(1600);
  EXPECT_EQ(platform().pointer_moves(), (std::vector<Point>{{61, 71}, {62, 72}}));
}

TEST_F(ImageTasks, AShiftedPointOffTheScreenEndsThePlaybackWithAMessageBeforeItsInput) {
  put_named("abc", {{10, 10}, {1900, 10}, {20, 20}});
  put_image("abc.bmp", write_bmp(patch()));
  put_ini("btask.ini", task("abc", {0, 0, 500, 500}, "o=1\r\nix=0\r\niy=0\r\nt=1\r\n"));
  draw({100, 0});
  start();
  watch();
  platform().run_until(700);
  EXPECT_EQ(platform().pointer_moves(), (std::vector<Point>{{110, 10}}));
  EXPECT_EQ(line(), "脚本平移到图像找到处后超出屏幕，播放已结束");
}

// The watcher alone, its ticks called one by one; the conditions it sets, kept.
struct ListView final : TaskWatcherView, PlayerView, Messages {
  int speed() override { return 0; }
  bool task_watcher_on() override { return true; }
  void show_watching(bool) override {}
  Messages* messages() override { return this; }
  void say(const std::string&) override {}
  void set_condition(const std::string& id, const std::string& text) override { conditions[id] = text; }
  void clear_condition(const std::string& id) override { conditions.erase(id); }
  // The one condition standing, "" for none.
  std::string line() const {
    EXPECT_LE(conditions.size(), 1u);
    return conditions.empty() ? "" : conditions.begin()->second;
  }
  std::map<std::string, std::string> conditions;
};

class ImageWatcher : public ImageTasks {
 protected:
  void SetUp() override {
    ImageTasks::SetUp();
    state.app_path = folder.path() + "/";
    state.task_ini = std::make_unique<IniFile>(platform().files(), platform().codec(), folder.file("btask.ini"));
  }
  ProgramState state;
  ListView view;
  TaskList tasks;
  void list(std::vector<std::string> names) { tasks = TaskList(std::move(names)); }
  std::unique_ptr<Form> form = platform().ui().create_form({.window_class = "Fake"});
  Playback playback{platform(), state};
  TaskWatcher watcher{platform(), state, tasks, playback, view, view, platform().ui().create_timer(*form, 500, false)};
};

TEST_F(ImageWatcher, AWholeScreenSearchGoesOnAcrossShortSlicesInBandSizedCopiesThenTheNextTaskFollows) {
  // 50 ns a pixel: the whole screen's copy would take 104 ms.
  platform().set_copy_cost(0.00005);
  put_image("abc.bmp", write_bmp(patch()));
  put_ini("btask.ini", task("abc", {0, 0, 1920, 1080}) + "[def]\r\nx=5\r\ny=6\r\nc=0000FF\r\nt=0\r\n");
  platform().set_pixel({5, 6}, 0x0000FF);
  draw({1900, 1070});
  list({"abc", "def"});
  watcher.start();
  int slices = 0;
  double longest = 0;
  while (moves() == 0 && slices < 100) {
    const double started = platform().now();
    watcher.Timer_taskTimer();
    ++slices;
    if (moves() == 0) {
      longest = std::max(longest, platform().now() - started);
      // Between two slices the window's messages are handled: the timer comes back at once.
      EXPECT_EQ(watcher.next_task(), 0);
      EXPECT_EQ(watcher.tick_interval_ms(), kSliceGapMs);
    }
  }
  // def's turn follows in the slice that found abc's image, after its playback.
  EXPECT_EQ(platform().pointer_moves(), (std::vector<Point>{{1, 1}, {2, 2}, {3, 3}}));
  EXPECT_GE(slices, 6);
  EXPECT_LE(longest, kSliceMs);
  // No copy larger than a band of about 65,536 pixels.
  EXPECT_LE(platform().largest_copy(), 65536);
}

TEST_F(ImageWatcher, AStopBetweenSlicesDropsTheSearchAndTheNextStartBeginsAnew) {
  platform().set_copy_cost(0.00005);
  put_image("abc.bmp", write_bmp(patch()));
  put_ini("btask.ini", task("abc", {0, 0, 1920, 1080}));
  list({"abc"});
  draw({1900, 1070});
  watcher.start();
  watcher.Timer_taskTimer();
  EXPECT_EQ(moves(), 0u);
  watcher.stop();
  // The image moves while the watcher is off: found where it is now, not where the first slice
  // looked.
  draw({1900, 1070}, patch(), false);
  draw({3, 4});
  watcher.start();
  watcher.Timer_taskTimer();
  EXPECT_EQ(moves(), 2u);
}

TEST_F(ImageWatcher, EachReasonAnImageCannotMatchStandsOnTheLineUntilMendedWhileTheOtherTasksFire) {
  platform().set_monitors({{0, 0, 1920, 1080}, {1920, 0, 1280, 720}});
  platform().set_monitor_dpis({96, 144});
  put_image("def.bmp", write_bmp(patch()));
  struct Case {
    const char* what;
    std::string section;
    std::string image;  // jb_img\bad.bmp; "" for none
    std::string said;
  };
  const std::string good = write_bmp(patch());
  std::string corrupt = good;
  corrupt[28] = 8;  // 8 bits a pixel
  const Case cases[] = {
      {"no file", task("bad", {0, 0, 100, 100}), "", "任务“bad”的图像无法读取"},
      {"a broken file", task("bad", {0, 0, 100, 100}), corrupt, "任务“bad”的图像无法读取"},
      {"a name outside jb_img", "[bad]\r\nx=0\r\ny=0\r\nt=0\r\nw=99\r\nh=99\r\nimg=..\\def.bmp\r\n", good,
       "任务“bad”的图像无法读取"},
      {"an area smaller than the image", task("bad", {0, 0, 7, 100}), good, "任务“bad”的搜索区域小于其图像"},
      {"o=1 without a place of capture", task("bad", {0, 0, 100, 100}, "o=1\r\nix=5\r\n"), good,
       "任务“bad”的图像截取位置无法读取，无法在找到处播放"},
      {"captured at 120 DPI", task("bad", {0, 0, 100, 100}, "idpi=120\r\n"), good,
       "任务“bad”的图像截取于 120 DPI，当前 96 DPI"},
      {"the area reaching the second monitor", task("bad", {1900, 0, 100, 100}, "idpi=96\r\n"), good,
       "任务“bad”的图像截取于 96 DPI，当前 144 DPI"},
      {"beyond the bound", task("bad", {0, 0, 1920, 1080}, "p=50\r\n"),
       write_bmp(Image{512, 512, std::vector<uint32_t>(512 * 512, 0x123456)}),
       "任务“bad”的图像与搜索区域太大，一次搜索会超过2秒"},
  };
  draw({10, 10});
  watcher.start();
  for (const Case& c : cases) {
    std::filesystem::remove(folder.native("jb_img/bad.bmp"));
    if (!c.image.empty()) put_image("bad.bmp", c.image);
    put_ini("btask.ini", c.section + task("def", {0, 0, 100, 100}));
    list({"bad", "def"});
    const size_t before = moves();
    watcher.Timer_taskTimer();
    EXPECT_EQ(view.line(), c.said) << c.what;
    EXPECT_EQ(moves(), before + 1) << c.what << ": def did not fire";
    // Mended: the task gone, its condition goes at the end of the next sweep.
    list({"def"});
    watcher.Timer_taskTimer();
    EXPECT_EQ(view.line(), "") << c.what;
  }
}

}  // namespace
}  // namespace qzr::testing
