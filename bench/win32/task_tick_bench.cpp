// The task watcher's tick on the real backend: the program's own Timer_taskTimer on a
// Win32Platform and a ProgramState whose btask.ini holds the tasks, with a task list of the
// tasks' names in memory. Per task y, x and c through qzr::IniFile in one look at the
// file and one screen pixel (GetPixel on the slice's one device context of the screen), with no
// task matching. A tick here is one whole
// sweep of the list: the timer's calls until the sweep starts over (a long list goes in slices,
// with the timer at its short gap between them). Run for 1, 10 and 100 tasks, and for 100 tasks
// spread through a btask.ini padded with 10,000 other sections: the cost per task must not grow
// with the file, and a sweep must stay far below its 500 ms period.
//
// Beside the whole tick, its two parts are timed alone, a call each (three reads of one key;
// GetDC, GetPixel and ReleaseDC), the same three reads through GetPrivateProfileStringA, and the
// file stamp that each of our reads takes first, in the same run.
//
// Then tasks that watch an area with a tolerance (v=3), 10 of them a tick, of 1x1 up to 400x400
// pixels: the whole tick per task, and the area's copy into memory with its scan alone
// (copy_screen through the slice's device context, then every pixel compared), so that the
// growth with the area shows; the goal is a 200x200 area's task.
//
//   task_tick_bench [--visits=5000]
// --visits: task visits timed per configuration (ticks = visits / tasks, at least 50), in ten
// rounds in which the configurations take turns.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ini/ini_file.h"
#include "measure.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_platform.h"
#include "script/playback.h"
#include "state/program_state.h"
#include "tasks/colour.h"
#include "tasks/task_match.h"
#include "tasks/task_watcher.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kPeriodMs = 500.0;
constexpr int kPadding = 10000;
// No screen pixel has this colour text: colour texts are hexadecimal.
const char kNoColour[] = "00GG00";

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// An area task's colour: a green no pixel of the empty desktop comes within 3 of (a task that
// matched would play, which the sweep counts as a fault).
const char kAreaColour[] = "01FE02";
constexpr int kAreaTolerance = 3;
constexpr int kAreaTasks = 10;

std::string task_name(int i) { return "task" + std::to_string(i); }

std::string section(const std::string& name, int i) {
  return "[" + name + "]\r\nx=" + std::to_string((i * 37) % 1280) + "\r\ny=" + std::to_string((i * 53) % 800) +
         "\r\nc=" + kNoColour + "\r\nt=1\r\n";
}

// The area task's top-left corner: the whole area on the 1280 x 800 screen.
qzr::Point area_corner(int i, int side) { return {(i * 37) % (1280 - side + 1), (i * 53) % (800 - side + 1)}; }

std::string area_section(const std::string& name, int i, int side) {
  const qzr::Point p = area_corner(i, side);
  return "[" + name + "]\r\nx=" + std::to_string(p.x) + "\r\ny=" + std::to_string(p.y) + "\r\nc=" + kAreaColour +
         "\r\nt=1\r\nv=" + std::to_string(kAreaTolerance) + "\r\nw=" + std::to_string(side) +
         "\r\nh=" + std::to_string(side) + "\r\n";
}

// `tasks` task sections, each after `padding / tasks` other sections, and the rest of the
// padding at the end.
std::string task_file(int tasks, int padding) {
  std::string s;
  const int before_each = padding / tasks;
  int pad = 0;
  for (int t = 0; t < tasks; ++t) {
    for (int k = 0; k < before_each; ++k, ++pad) s += section("other" + std::to_string(pad), pad);
    s += section(task_name(t), t);
  }
  for (; pad < padding; ++pad) s += section("other" + std::to_string(pad), pad);
  return s;
}

void put(const std::string& path, const std::string& bytes) {
  HANDLE h = CreateFileW(qzr::win32::widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  if (h == INVALID_HANDLE_VALUE || !WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
      written != bytes.size()) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
  CloseHandle(h);
}

using Read = std::function<std::string(const std::string&, const std::string&, const std::string&)>;

// The main window as the watcher sees it: the watcher on. A task that matched would play: the
// player asks whether the watcher is still on afterwards, which no sweep without a match does.
class ListView : public qzr::TaskWatcherView, public qzr::PlayerView {
 public:
  std::vector<std::string> names;
  int watcher_asked = 0;

  int speed() override { return 10; }
  bool task_watcher_on() override {
    ++watcher_asked;
    return true;
  }
  void show_watching(bool) override {}
};

// The watcher's timer with its interval only recorded: the ticks are the bench's calls.
class RecordedTimer : public qzr::Timer {
 public:
  bool enabled() override { return true; }
  void set_enabled(bool) override {}
  int interval_ms() override { return interval_; }
  void set_interval_ms(int ms) override { interval_ = ms; }

 private:
  int interval_ = qzr::kWatcherPeriodMs;
};

// One whole sweep through the real timer handler: its calls until the sweep begins again at the
// first task. Returns what should be 0: the times a task played, and a sweep that did not end
// with the timer back at its period.
int sweep(qzr::TaskWatcher& watcher, ListView& view, long& slices) {
  const int asked = view.watcher_asked;
  do {
    watcher.Timer_taskTimer();
    ++slices;
  } while (watcher.next_task() != 0);
  return (view.watcher_asked - asked) + (watcher.tick_interval_ms() != qzr::kWatcherPeriodMs);
}

// The same reads without the pixel.
int reads_only(const Read& read, const std::vector<std::string>& list) {
  int checked = 0;
  for (const auto& name : list) {
    const std::string y = read(name, "y", "0");
    const std::string x = read(name, "x", "0");
    checked += read(name, "c", "0") == kNoColour;
  }
  return static_cast<int>(list.size()) - checked;  // 0 when every read found its value
}

// The pixel reads without the INI file, at the tasks' points.
int pixels_only(qzr::Desktop& desktop, const std::vector<std::string>& list) {
  int off_screen = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const int n = static_cast<int>(i);
    off_screen += desktop.screen_pixel({(n * 37) % 1280, (n * 53) % 800}) == 0xFFFFFFFF;
  }
  return off_screen;
}

// The areas' copies and scans without the INI file, through one device context as a slice has
// it; returns the pixels found within the tolerance (0).
int copies_only(qzr::Desktop& desktop, int tasks, int side, std::vector<uint32_t>& pixels) {
  const std::unique_ptr<qzr::ScreenHold> hold = desktop.hold_screen();
  const uint32_t colour = *qzr::exact_colour_value(kAreaColour);
  int found = 0;
  for (int i = 0; i < tasks; ++i) {
    const qzr::Point p = area_corner(i, side);
    desktop.copy_screen({p.x, p.y, side, side}, pixels);
    for (uint32_t pixel : pixels) found += qzr::pixel_within(pixel, colour, kAreaTolerance);
  }
  return found;
}

// Per-tick times of one kind of loop, gathered over the rounds.
struct Samples {
  std::vector<double> ms;
  int odd = 0;  // what the loop counted that should be 0

  void run(const std::function<int()>& body, int ticks) {
    for (int k = 0; k < ticks; ++k) {
      const auto start = Clock::now();
      odd += body();
      ms.push_back(ms_since(start));
    }
  }

  qzr::bench::Spread timing() const { return qzr::bench::spread(ms); }  // milliseconds per tick
};

struct Config {
  int tasks, padding;
  int side = 0;  // an area task's width and height; 0: the single points above
};

// Microseconds per call of f, over n calls.
double us_per_call(const std::function<void()>& f, int n) {
  const auto start = Clock::now();
  for (int i = 0; i < n; ++i) f();
  return ms_since(start) * 1000.0 / n;
}

// One configuration: its file, the program state that holds it, the watcher's list (the tasks
// only) and what was measured.
struct Setup {
  Config config;
  std::string path;
  qzr::ProgramState state;
  ListView view;
  // The watcher's task list: the tasks' names only, not the padding's.
  std::unique_ptr<qzr::TaskList> tasks;
  std::unique_ptr<qzr::Playback> playback;
  std::unique_ptr<qzr::TaskWatcher> watcher;
  Read ours, api;
  int ticks = 0;  // per round
  long slices = 0;  // timer calls of all the sweeps
  double open_ms = 0;
  Samples tick, reads, pixels, api_reads, copies;
  double stamp_us = 0, attributes_us = 0;  // one FileSystem::stamp; one GetFileAttributesExW
};

}  // namespace

int main(int argc, char** argv) {
  const int visits = static_cast<int>(qzr::bench::arg(argc, argv, "--visits", qzr::bench::quick() ? 2000 : 5000));

  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::string folder =
      qzr::win32::narrow(std::wstring(temp) + L"qzr_task_bench_" + std::to_wstring(GetCurrentProcessId()));
  CreateDirectoryW(qzr::win32::widen(folder).c_str(), nullptr);
  qzr::win32::Win32Platform platform;
  qzr::FileSystem& files = platform.files();
  qzr::Desktop& desktop = platform.desktop();
  int errors = 0;
  platform.set_error_report([&](const std::string& message) {
    std::fprintf(stderr, "the tick reported: %s\n", message.c_str());
    ++errors;
  });

  // The configurations take turns, a slice of every measurement each, so that a change in the
  // machine's load falls on all of them alike.
  constexpr int kRounds = 10;
  std::vector<std::unique_ptr<Setup>> setups;
  for (Config c : {Config{1, 0}, Config{10, 0}, Config{100, 0}, Config{100, kPadding}}) {
    auto& u = *setups.emplace_back(std::make_unique<Setup>());
    u.config = c;
    u.path = folder + "\\btask_" + std::to_string(c.tasks) + "_" + std::to_string(c.padding) + ".ini";
    put(u.path, task_file(c.tasks, c.padding));
    for (int t = 0; t < c.tasks; ++t) u.view.names.push_back(task_name(t));
    u.state.task_ini = std::make_unique<qzr::IniFile>(platform.files(), platform.codec(), u.path);
    u.tasks = std::make_unique<qzr::TaskList>(u.view.names);
    u.playback = std::make_unique<qzr::Playback>(platform, u.state);
    u.watcher = std::make_unique<qzr::TaskWatcher>(platform, u.state, *u.tasks, *u.playback, u.view, u.view,
                                                   std::make_unique<RecordedTimer>());
    u.ours = [ini = u.state.task_ini.get()](const std::string& s, const std::string& k, const std::string& d) {
      return ini->read_string(s, k, d);
    };
    u.api = [path = u.path](const std::string& s, const std::string& k, const std::string& d) {
      char buffer[2048];
      const DWORD n = GetPrivateProfileStringA(s.c_str(), k.c_str(), d.c_str(), buffer, sizeof buffer, path.c_str());
      return std::string(buffer, n);
    };
    u.ticks = std::max(5, visits / c.tasks / kRounds);
    const auto start = Clock::now();
    u.ours(u.view.names.front(), "x", "0");  // reads and indexes the file once, as the program's first tick does
    u.open_ms = ms_since(start);
  }
  std::vector<std::unique_ptr<Setup>> areas;
  const std::vector<int> sides = {1, 10, 50, 100, 200, 400};
  for (int side : sides) {
    auto& u = *areas.emplace_back(std::make_unique<Setup>());
    u.config = {kAreaTasks, 0, side};
    u.path = folder + "\\btask_area_" + std::to_string(side) + ".ini";
    std::string text;
    for (int t = 0; t < kAreaTasks; ++t) text += area_section(task_name(t), t, side);
    put(u.path, text);
    for (int t = 0; t < kAreaTasks; ++t) u.view.names.push_back(task_name(t));
    u.state.task_ini = std::make_unique<qzr::IniFile>(platform.files(), platform.codec(), u.path);
    u.tasks = std::make_unique<qzr::TaskList>(u.view.names);
    u.playback = std::make_unique<qzr::Playback>(platform, u.state);
    u.watcher = std::make_unique<qzr::TaskWatcher>(platform, u.state, *u.tasks, *u.playback, u.view, u.view,
                                                   std::make_unique<RecordedTimer>());
    // Fewer ticks as the area grows: a 400x400 tick is a hundred times a small one.
    u.ticks = std::max(3, std::min(visits / kAreaTasks / kRounds, 4000000 / (side * side * kAreaTasks * kRounds)));
    u.state.task_ini->read_string(u.view.names.front(), "x", "0");
  }
  std::vector<uint32_t> area_pixels;
  const int calls = std::max(10, visits / kRounds);
  for (int round = 0; round < kRounds; ++round) {
    for (auto& setup : setups) {
      Setup& u = *setup;
      const std::vector<std::string>& list = u.view.names;
      u.tick.run([&] { return sweep(*u.watcher, u.view, u.slices); }, u.ticks);
      u.reads.run([&] { return reads_only(u.ours, list); }, u.ticks);
      u.pixels.run([&] { return pixels_only(desktop, list); }, u.ticks);
      u.api_reads.run([&] { return reads_only(u.api, list); }, std::max(1, u.ticks / 5));
      // What every read of ours starts with: the file's stamp, to see whether the index still
      // holds. Beside it the cheapest query of a file's size and write time by its path.
      u.stamp_us += us_per_call([&] { files.stamp(u.path); }, calls) / kRounds;
      const std::wstring wide_path = qzr::win32::widen(u.path);
      u.attributes_us += us_per_call(
                             [&] {
                               WIN32_FILE_ATTRIBUTE_DATA data;
                               GetFileAttributesExW(wide_path.c_str(), GetFileExInfoStandard, &data);
                             },
                             calls) /
                         kRounds;
    }
  }
  // The areas after the single points, taking turns among themselves: a large copy keeps Wine's
  // X connection busy, which would fall on the single points' ticks beside it.
  for (int round = 0; round < kRounds; ++round) {
    for (auto& setup : areas) {
      Setup& u = *setup;
      u.tick.run([&] { return sweep(*u.watcher, u.view, u.slices); }, u.ticks);
      u.copies.run([&] { return copies_only(desktop, kAreaTasks, u.config.side, area_pixels); }, u.ticks);
    }
  }
  bool faulty = errors > 0;
  for (auto& setup : setups) {
    Setup& u = *setup;
    if (u.tick.odd || u.reads.odd || u.pixels.odd || u.api_reads.odd) {
      std::fprintf(stderr, "%d tasks: %d matches or unfinished sweeps, %d wrong reads, %d off-screen pixels, %d wrong API reads\n",
                   u.config.tasks, u.tick.odd, u.reads.odd, u.pixels.odd, u.api_reads.odd);
      faulty = true;
    }
    u.state.task_ini.reset();
    DeleteFileW(qzr::win32::widen(u.path).c_str());
  }
  for (auto& setup : areas) {
    Setup& u = *setup;
    if (u.tick.odd || u.copies.odd) {
      std::fprintf(stderr, "%dx%d areas: %d matches or unfinished sweeps, %d pixels within the tolerance\n",
                   u.config.side, u.config.side, u.tick.odd, u.copies.odd);
      faulty = true;
    }
    u.state.task_ini.reset();
    DeleteFileW(qzr::win32::widen(u.path).c_str());
  }
  RemoveDirectoryW(qzr::win32::widen(folder).c_str());

  struct Row {
    Config config;
    size_t ticks;
    double open_ms;
    qzr::bench::Spread tick, reads, pixels, api_reads;
    double stamp_us, attributes_us;
    double slices_per_sweep;
  };
  std::vector<Row> rows;
  for (auto& u : setups)
    rows.push_back({u->config, u->tick.ms.size(), u->open_ms, u->tick.timing(), u->reads.timing(),
                    u->pixels.timing(), u->api_reads.timing(), u->stamp_us, u->attributes_us,
                    static_cast<double>(u->slices) / static_cast<double>(u->tick.ms.size())});

  std::printf("Task watcher tick, no task matching: milliseconds per tick (mean ... max), then microseconds\n"
              "per task of the whole tick, of its three reads alone, of its pixel read alone and of the three\n"
              "reads through the Windows API; the slowest 1%% of ticks as a share of the 500 ms period\n");
  std::printf("%5s %8s %8s | %8s %8s %8s %8s | %9s %9s %9s %9s | %9s | %9s | %8s\n", "tasks", "sections",
              "ticks", "mean", "median", "p99", "max", "tick/task", "reads", "pixel", "API reads", "API/ours",
              "p99/500ms", "open");
  for (const Row& r : rows) {
    const double per_task = 1000.0 / r.config.tasks;
    std::printf("%5d %8d %8zu | %8.3f %8.3f %8.3f %8.3f | %9.1f %9.1f %9.1f %9.1f | %8.1fx | %8.2f%% | %6.1fms\n",
                r.config.tasks, r.config.tasks + r.config.padding, r.ticks, r.tick.mean, r.tick.median, r.tick.p99,
                r.tick.max, r.tick.mean * per_task, r.reads.mean * per_task, r.pixels.mean * per_task,
                r.api_reads.mean * per_task, r.api_reads.mean / r.reads.mean, 100.0 * r.tick.p99 / kPeriodMs,
                r.open_ms);
  }
  auto per_task = [](const Row& r) { return r.tick.mean / r.config.tasks; };
  std::printf("per-task cost, 10 tasks / 1 task: %.2fx; 100 tasks / 1 task: %.2fx\n", per_task(rows[1]) / per_task(rows[0]),
              per_task(rows[2]) / per_task(rows[0]));
  std::printf("per-task cost, 100 tasks among %d sections / 100 tasks alone: %.2fx (reads alone %.2fx; API reads %.1fx)\n",
              rows[3].config.tasks + rows[3].config.padding, per_task(rows[3]) / per_task(rows[2]),
              rows[3].reads.mean / rows[2].reads.mean, rows[3].api_reads.mean / rows[2].api_reads.mean);
  for (const Row& r : rows)
    std::printf("%d sections: one read %.1f us, of which FileSystem::stamp %.1f us (GetFileAttributesExW %.1f us)\n",
                r.config.tasks + r.config.padding, r.reads.mean * 1000.0 / (3 * r.config.tasks), r.stamp_us,
                r.attributes_us);
  std::printf("timer calls a sweep:");
  for (const Row& r : rows) std::printf(" %.2f (%d of %d sections)", r.slices_per_sweep, r.config.tasks,
                                        r.config.tasks + r.config.padding);
  std::printf("\n");
  std::printf("slowest tick seen: %.3f ms of the %.0f ms period\n",
              std::max_element(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.tick.max < b.tick.max; })
                  ->tick.max,
              kPeriodMs);
  std::printf("\nArea tasks with a tolerance of %d, %d a tick, none matching: milliseconds per task of the whole\n"
              "tick (median, mean, p99 of the ticks), of the copy and scan alone (median), and per 1,000 pixels\n",
              kAreaTolerance, kAreaTasks);
  std::printf("%9s %8s %6s | %8s %8s %8s | %8s | %10s | %6s\n", "area", "pixels", "ticks", "median", "mean", "p99",
              "copy", "per 1000px", "calls");
  double area_goal_ms = 0;
  for (auto& setup : areas) {
    const Setup& u = *setup;
    const qzr::bench::Spread tick = u.tick.timing(), copies = u.copies.timing();
    const double n = u.config.tasks, px = static_cast<double>(u.config.side) * u.config.side;
    std::printf("%4dx%-4d %8.0f %6zu | %8.3f %8.3f %8.3f | %8.3f | %10.4f | %6.2f\n", u.config.side, u.config.side, px,
                u.tick.ms.size(), tick.median / n, tick.mean / n, tick.p99 / n, copies.median / n,
                tick.median / n / px * 1000.0, static_cast<double>(u.slices) / static_cast<double>(u.tick.ms.size()));
    if (u.config.side == 200) area_goal_ms = tick.median / n;
  }
  qzr::bench::print_goal("task_area",
                         qzr::bench::format("median %.3f ms a task a tick for a 200x200 area with a tolerance of %.0f",
                                            area_goal_ms, kAreaTolerance),
                         "2.00 ms", area_goal_ms / 2.0, !faulty && area_goal_ms <= 2.0);
  // The goal: at most 0.15 ms a task a tick, with 1 task and with 100; the median tick, as the
  // mean of a loaded machine's run is mostly other processes' stalls (shown beside it).
  constexpr double kLimitMs = 0.15;
  const double one = rows[0].tick.median / rows[0].config.tasks, hundred = rows[2].tick.median / rows[2].config.tasks;
  qzr::bench::print_goal("watcher_tick",
                         qzr::bench::format("median %.3f ms a task a tick with 1 task, %.3f ms with 100", one, hundred) +
                             qzr::bench::format(" (mean %.3f and %.3f)", per_task(rows[0]), per_task(rows[2])),
                         qzr::bench::format("%.2f ms", kLimitMs), std::max(one, hundred) / kLimitMs,
                         !faulty && std::max(one, hundred) <= kLimitMs);
  return faulty ? 1 : 0;
}
