// The image tasks' search: the program's own ImageSearch on pictures in memory, beside a plain
// scan in the same run (every place in reading order, every pixel of the image in reading order,
// a place given up at its first miss beyond what the share allows, the first place found ends
// it). A 64 x 64 image absent from a 1920 x 1080 picture at a tolerance of 16:
// - busy: the picture and the image random noise, where a pixel of the image is within the
//   tolerance of 1 in 500 of the picture's;
// - flat: one colour everywhere, and an image of that colour but for its last 10 rows, a
//   pattern of two colours far from it, so that every place matches 84 % of the image.
// At shares of 100 and 95, and at 95 over a 400 x 300 area of the busy picture. Then a 512 x 512
// image searched over the whole 1920 x 1080 busy picture in steps of the watcher's slice, the
// longest step against the 20 ms of a slice; the largest searches the bound on image, area and
// share lets through, against 2 s; and the cost of a copy of the screen a pixel
// (Desktop::copy_screen over the whole virtual screen), apart, since a search copies its area
// once in bands. Last, the memory of the real QZR.exe watching an image task over the whole
// virtual screen against the same program watching a colour task.
//
//   image_search_bench [--rounds=5]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "measure.h"
#include "platform/win32/win32_platform.h"
#include "tasks/bmp_image.h"
#include "tasks/image_search.h"
#include "tasks/task_watcher.h"

namespace {

using Clock = std::chrono::steady_clock;
using qzr::Image;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

constexpr int kTolerance = 16;
constexpr uint32_t kFlat = 0x405060;

struct Picture {
  int32_t width, height;
  std::vector<uint32_t> pixels;
};

Picture busy_picture(int32_t w, int32_t h, std::mt19937& random) {
  Picture p{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h)};
  for (uint32_t& px : p.pixels) px = random() & 0xFFFFFF;
  return p;
}

Image busy_image(int32_t side, std::mt19937& random) {
  Image image{side, side, std::vector<uint32_t>(static_cast<size_t>(side) * side)};
  for (uint32_t& px : image.pixels) px = random() & 0xFFFFFF;
  return image;
}

Image flat_image() {
  Image image{64, 64, std::vector<uint32_t>(64 * 64, kFlat)};
  for (int y = 54; y < 64; ++y)
    for (int x = 0; x < 64; ++x) image.pixels[static_cast<size_t>(y) * 64 + x] = (x + y) % 2 ? 0xC0C0C0 : 0x000000;
  return image;
}

bool within(uint32_t screen, uint32_t colour, int v) {
  if (screen >> 24) return false;
  for (int s = 0; s < 24; s += 8)
    if (std::abs(static_cast<int>(screen >> s & 0xFF) - static_cast<int>(colour >> s & 0xFF)) > v) return false;
  return true;
}

// The plain scan: true at the first place within the share.
bool plain_scan(const Picture& pic, const Image& image, int share) {
  const int64_t allowed = int64_t{image.width} * image.height * (100 - share) / 100;
  for (int32_t y = 0; y + image.height <= pic.height; ++y)
    for (int32_t x = 0; x + image.width <= pic.width; ++x) {
      int64_t misses = 0;
      bool rejected = false;
      for (int32_t j = 0; j < image.height && !rejected; ++j) {
        const uint32_t* row = &pic.pixels[static_cast<size_t>(y + j) * pic.width + x];
        const uint32_t* want = &image.pixels[static_cast<size_t>(j) * image.width];
        for (int32_t i = 0; i < image.width; ++i)
          if (!within(row[i], want[i], kTolerance) && ++misses > allowed) {
            rejected = true;
            break;
          }
      }
      if (!rejected) return true;
    }
  return false;
}

struct Timed {
  double total_ms = 0;
  double longest_step_ms = 0;
  int steps = 0;
  bool found = false;
};

// The program's search over the whole picture (the area), each step given the rows it wants
// of it in place (the watcher's copies of the screen are timed apart) and let go on for
// step_ms.
Timed searched(const Picture& pic, const Image& image, int share, double step_ms) {
  Timed t;
  const Clock::time_point start = Clock::now();
  qzr::ImageSearch search(image, pic.width, pic.height, kTolerance, share);
  while (!search.finished()) {
    const int32_t top = search.next_row();
    const int32_t rows = std::min(search.rows_wanted(32), pic.height - top);
    const Clock::time_point step_start = Clock::now();
    search.step({&pic.pixels[static_cast<size_t>(top) * pic.width], pic.width, top, rows},
                [&] { return ms_since(step_start) < step_ms; });
    t.longest_step_ms = std::max(t.longest_step_ms, ms_since(step_start));
    ++t.steps;
  }
  t.total_ms = ms_since(start);
  t.found = search.best().has_value();
  return t;
}

// The largest private memory of a fresh QZR.exe that watches one task from its start, over
// `seconds`, once it has settled; negative when the program did not start.
double watching_kb(const std::string& task, const std::string& image, double seconds) {
  std::vector<qzr::e2e::ProgramFile> files = {{"option.ini", "[autotask]\r\nx=1\r\n"}, {"btask.ini", task}};
  if (!image.empty()) files.push_back({"jb_img\\watched.bmp", image});
  const auto run = qzr::bench::start_qzr("image_search_bench", files);
  if (!run) return -1;
  const qzr::bench::LinuxProcess program = run->linux_process();
  if (!program.found()) return -1;
  Sleep(1000);
  double largest = 0;
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  while (Clock::now() < until) {
    largest = std::max(largest, program.private_kb());
    Sleep(20);
  }
  return largest;
}

double best_of(int rounds, const std::function<double()>& run) {
  double best = 1e300;
  for (int i = 0; i < rounds; ++i) best = std::min(best, run());
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qzr::bench::arguments_known(argc, argv, {"--rounds"}, {}, "image_search_bench [--rounds=5]")) return 2;
  const int rounds = static_cast<int>(qzr::bench::arg(argc, argv, "--rounds", qzr::bench::quick() ? 2 : 5));
  // The plain scan of the flat picture takes seconds: once.
  std::mt19937 random(7);
  const Picture busy = busy_picture(1920, 1080, random);
  const Picture flat{1920, 1080, std::vector<uint32_t>(1920 * 1080, kFlat)};
  Picture area{400, 300, {}};
  for (int32_t y = 0; y < 300; ++y)
    area.pixels.insert(area.pixels.end(), &busy.pixels[static_cast<size_t>(y) * 1920], &busy.pixels[static_cast<size_t>(y) * 1920 + 400]);
  const Image busy64 = busy_image(64, random), flat64 = flat_image(), busy512 = busy_image(512, random);
  bool sound = true;

  std::printf("64 x 64 image, absent, v = %d; ms, best of %d (the flat picture's plain scan: once)\n", kTolerance, rounds);
  std::printf("%-28s %12s %12s %10s\n", "case", "plain scan", "ImageSearch", "ratio");
  struct Case {
    const char* name;
    const Picture* pic;
    const Image* image;
    int share;
    double ours, plain;
  };
  Case cases[] = {{"busy 1920x1080 p=100", &busy, &busy64, 100, 0, 0},
                  {"flat 1920x1080 p=100", &flat, &flat64, 100, 0, 0},
                  {"busy 1920x1080 p=95", &busy, &busy64, 95, 0, 0},
                  {"flat 1920x1080 p=95", &flat, &flat64, 95, 0, 0},
                  {"busy 400x300 p=95", &area, &busy64, 95, 0, 0}};
  for (Case& c : cases) {
    const bool slow = c.pic == &flat;
    c.plain = best_of(slow ? 1 : rounds, [&] {
      const Clock::time_point s = Clock::now();
      if (plain_scan(*c.pic, *c.image, c.share)) sound = false;
      return ms_since(s);
    });
    c.ours = best_of(rounds, [&] {
      const Timed t = searched(*c.pic, *c.image, c.share, 1e9);
      if (t.found) sound = false;
      return t.total_ms;
    });
    std::printf("%-28s %12.2f %12.3f %10.4f\n", c.name, c.plain, c.ours, c.ours / c.plain);
  }

  // The longest step of a 512 x 512 image over the whole picture, each step let go on for the
  // watcher's search time of a slice.
  Timed big{};
  for (int r = 0; r < rounds; ++r) {
    const Timed t = searched(busy, busy512, 100, qzr::kImageSearchMs);
    if (t.found) sound = false;
    if (t.longest_step_ms > big.longest_step_ms) big = t;
  }
  std::printf("512 x 512 over 1920 x 1080, p = 100: %.2f ms in %d steps, the longest %.2f ms\n", big.total_ms,
              big.steps, big.longest_step_ms);
  Timed big95{};
  for (int r = 0; r < rounds; ++r) {
    const Timed t = searched(busy, busy512, 95, qzr::kImageSearchMs);
    if (t.found) sound = false;
    if (t.longest_step_ms > big95.longest_step_ms) big95 = t;
  }
  std::printf("512 x 512 over 1920 x 1080, p = 95: %.2f ms in %d steps, the longest %.2f ms\n", big95.total_ms,
              big95.steps, big95.longest_step_ms);

  // The largest searches the bound lets through, over the whole busy picture.
  double bound_ms = 0;
  for (const auto& [image, share] : {std::pair{&busy512, 99}, std::pair{&busy64, 50}}) {
    if (!qzr::search_within_bound(int64_t{image->width} * image->height, 1920 * 1080, share)) sound = false;
    const Timed t = searched(busy, *image, share, qzr::kImageSearchMs);
    if (t.found) sound = false;
    std::printf("within the bound: %d x %d over 1920 x 1080 at p = %d: %.1f ms in %d steps, the longest %.2f ms\n",
                image->width, image->height, share, t.total_ms, t.steps, t.longest_step_ms);
    bound_ms = std::max(bound_ms, t.total_ms);
  }

  // The screen's copy, apart.
  qzr::win32::Win32Platform platform;
  qzr::Desktop& desktop = platform.desktop();
  const qzr::ScreenRect screen = desktop.virtual_screen();
  std::vector<uint32_t> pixels;
  const double copy_ms = best_of(rounds, [&] {
    const Clock::time_point s = Clock::now();
    desktop.copy_screen(screen, pixels);
    return ms_since(s);
  });
  std::printf("copy of the screen, %d x %d: %.2f ms, %.1f ns a pixel\n", screen.width, screen.height, copy_ms,
              copy_ms * 1e6 / (double(screen.width) * screen.height));

  // Memory: the program watching one single-point colour task, then one 64 x 64 image task
  // (absent) over the whole virtual screen, each a fresh program started with the watcher on.
  const double seconds = qzr::bench::quick() ? 3 : 8;
  const std::string colour_task = "[watched]\r\nx=5\r\ny=5\r\nc=123456\r\nt=0\r\n";
  const std::string image_task = "[watched]\r\nx=" + std::to_string(screen.left) + "\r\ny=" +
                                 std::to_string(screen.top) + "\r\nt=0\r\nv=16\r\nw=" + std::to_string(screen.width) +
                                 "\r\nh=" + std::to_string(screen.height) + "\r\nimg=watched.bmp\r\n";
  const double colour_kb = watching_kb(colour_task, "", seconds);
  const double image_kb = watching_kb(image_task, qzr::write_bmp(busy64), seconds);
  const double above_mb = (image_kb - colour_kb) / 1024;
  std::printf("memory watching (largest private over %.0f s): a colour task %.1f MB, an image task over %d x %d %.1f MB:"
              " %+.1f MB\n", seconds, colour_kb / 1024, screen.width, screen.height, image_kb / 1024, above_mb);
  if (colour_kb < 0 || image_kb < 0) sound = false;

  if (!sound) std::printf("a search found the absent image, or the program did not start: the figures are void\n");
  const Case &b100 = cases[0], &f100 = cases[1], &b95 = cases[2], &f95 = cases[3], &a95 = cases[4];
  const double r1 = std::max(b100.ours / 2.0, f100.ours / 10.0);
  qzr::bench::print_goal("image_p100",
                         qzr::bench::format("busy %.3f ms, flat %.3f ms", b100.ours, f100.ours) +
                             qzr::bench::format(" (plain %.1f, %.0f)", b100.plain, f100.plain),
                         "2 ms busy, 10 ms flat", r1, sound && r1 <= 1);
  const double r2 = std::max({b95.ours / (b95.plain / 5), f95.ours / (f95.plain / 50), a95.ours / 6.0});
  qzr::bench::print_goal("image_p95",
                         qzr::bench::format("busy %.2f ms of plain %.1f, flat %.2f", b95.ours, b95.plain, f95.ours) +
                             qzr::bench::format(" of %.0f, 400x300 %.2f ms", f95.plain, a95.ours),
                         "1/5, 1/50 of plain; 6 ms", r2, sound && r2 <= 1);
  const double longest = std::max(big.longest_step_ms, big95.longest_step_ms);
  qzr::bench::print_goal("image_slice", qzr::bench::format("longest step %.2f ms", longest), "20 ms",
                         longest / qzr::kSliceMs, sound && longest <= qzr::kSliceMs);
  qzr::bench::print_goal("image_bound", qzr::bench::format("longest search within the bound %.0f ms", bound_ms),
                         "2000 ms", bound_ms / 2000, sound && bound_ms <= 2000);
  qzr::bench::print_goal("image_memory", qzr::bench::format("%+.1f MB watching an image task", above_mb),
                         "8 MB above a colour task's", above_mb / 8, sound && above_mb <= 8);
  return sound ? 0 : 1;
}
