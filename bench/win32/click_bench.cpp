// The auto-clicker's timing, end to end: the real QZR.exe, started from a temporary copy, clicks
// a window of ours with its start and stop hotkeys (F9, F10). For each interval, set in E_delay
// with the unit "毫秒", the time between consecutive left-button downs as the window receives
// them (median, p99, their error against the interval, share within 0.5 ms), the sustained click
// rate, and the program's CPU time per second; then its CPU time over a 10-second run at 1000 ms
// beside 10 seconds of it idle. Then, each against its goal line: the rate at 1 ms beside a busy
// loop on the program's core (a helper process spinning one thread, both pinned), the hold's median error (each press
// held 50 ms, from its down to its up at the window) and the spread's mean and deviation (25 ms
// either side of 50 ms).
//
// Side by side, in the same run and measured the same way: a polling click loop in a helper
// process of ours (SendInput down and up, then GetTickCount, handle the messages, Sleep(1) until
// the interval has passed).
//
//   click_bench [--program PATH] [--core N] [--only=busy] [--quick]
//
// PATH: the QZR.exe to copy (default: the build's, or QZR_E2E_PROGRAM's). N: the core of the
// busy-loop run (default: the last this process may use). --only=busy: that run alone. --quick (or
// QZR_BENCH_QUICK): fewer clicks and 3-second CPU stretches, for a look at the figures, not for
// quoting them.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "driver/input.h"
#include "driver/qzr_process.h"
#include "driver/settle.h"
#include "driver/target_window.h"
#include "driver/wait_until.h"
#include "measure.h"
#include "platform/win32/wide.h"

namespace {

using namespace std::chrono_literals;
using qzr::bench::LinuxProcess;
using qzr::e2e::qpc_ms;
using qzr::e2e::qpc_now;
using qzr::e2e::QzrProcess;
using qzr::e2e::TargetEvent;
using qzr::e2e::TargetWindow;
using qzr::e2e::wait_until;

std::chrono::milliseconds ms(double value) { return std::chrono::milliseconds(static_cast<long long>(value)); }

// ---- input ----

// To the exact pixel: the system rounds the absolute coordinate down, so this rounds it up
// (the driver's move_pointer rounds to the nearest and may land a pixel short).
void inject_move(POINT to) {
  const long w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  in.mi.dx = (to.x * 65536 + w - 1) / w;  // rounded up: the system rounds down to the pixel
  in.mi.dy = (to.y * 65536 + h - 1) / h;
  SendInput(1, &in, sizeof in);
}

bool cursor_at(POINT to) {
  POINT p{};
  GetCursorPos(&p);
  return p.x == to.x && p.y == to.y;
}

// Under Wine's virtual desktop the pointer has two positions that injected moves from several
// processes can set apart: where clicks land, and what GetCursorPos reports once the last move
// is 100 ms old. Clicks of another process can still land at the point before the move while
// ours land on the spot (the benchmark measured nothing that way). So the move is repeated
// until GetCursorPos has reported the point for longer than those 100 ms and a right click of
// ours lands there; the first run of the program's clicks checks the rest (clicks_land).
bool place_pointer(TargetWindow& target, POINT to) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    inject_move(to);
    auto there = [&] { return cursor_at(to); };
    if (!wait_until([&] { return there() && qzr::e2e::holds_for(there, 150ms); }, 2s, 5ms)) continue;
    const size_t before = target.button_count();
    qzr::e2e::right_click();
    if (!wait_until([&] { return target.button_count() >= before + 2; }, 2s, 5ms)) continue;
    const TargetEvent down = target.buttons()[before];
    if (down.at.x == to.x && down.at.y == to.y) return true;
  }
  return false;
}

// ---- the polling loop, in a helper process ----

// Clicks like QZR, with a polling wait, until the stop event is set.
int run_reference_clicker(int interval_ms, const wchar_t* start_name, const wchar_t* stop_name) {
  HANDLE start = OpenEventW(SYNCHRONIZE, FALSE, start_name);
  HANDLE stop = OpenEventW(SYNCHRONIZE, FALSE, stop_name);
  if (!start || !stop) return 3;
  MSG msg;
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
  WaitForSingleObject(start, INFINITE);
  auto stopped = [&] { return WaitForSingleObject(stop, 0) == WAIT_OBJECT_0; };
  auto button = [](DWORD flags) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    SendInput(1, &in, sizeof in);
  };
  while (!stopped()) {
    button(MOUSEEVENTF_LEFTDOWN);
    button(MOUSEEVENTF_LEFTUP);
    const DWORD begin = GetTickCount();
    while (GetTickCount() - begin < static_cast<DWORD>(interval_ms)) {
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      if (stopped()) return 0;
      Sleep(1);
    }
  }
  return 0;
}

// ---- a busy loop, in a helper process ----

// The busy loop's stop flag, in memory the two processes share: the loop reads it and makes no
// system call (a wait on an event, even one that times out at once, is a trip to Wine's server,
// which also carries every click and wait being measured).
struct SpinFlag {
  volatile LONG stop;
};

// One thread spinning until the flag is set.
int run_spin_helper(const wchar_t* flag_name) {
  HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, flag_name);
  if (!mapping) return 3;
  const auto* flag = static_cast<const SpinFlag*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(SpinFlag)));
  if (!flag) return 3;
  volatile unsigned long n = 0;
  while (!flag->stop) n = n + 1;
  return 0;
}

// This executable with --spin while it lives, on the given core.
class BusyLoop {
 public:
  explicit BusyLoop(DWORD_PTR core_mask) {
    const std::wstring name = L"qzr-click-bench-spin-" + std::to_wstring(GetCurrentProcessId());
    mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(SpinFlag), name.c_str());
    if (mapping_) flag_ = static_cast<SpinFlag*>(MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, sizeof(SpinFlag)));
    if (!flag_) return;
    flag_->stop = 0;
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --spin " + name;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &si,
                       &pi)) {
      pinned_ = SetProcessAffinityMask(pi.hProcess, core_mask) != 0;
      ResumeThread(pi.hThread);
      CloseHandle(pi.hThread);
      process_ = pi.hProcess;
    }
  }
  ~BusyLoop() {
    if (flag_) InterlockedExchange(const_cast<LONG*>(&flag_->stop), 1);
    if (process_) {
      if (WaitForSingleObject(process_, 5000) != WAIT_OBJECT_0) TerminateProcess(process_, 1);
      CloseHandle(process_);
    }
    if (flag_) UnmapViewOfFile(flag_);
    if (mapping_) CloseHandle(mapping_);
  }
  BusyLoop(const BusyLoop&) = delete;
  BusyLoop& operator=(const BusyLoop&) = delete;
  bool running() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }
  bool pinned() const { return pinned_; }
  double cpu_ms() const { return qzr::bench::process_times_ms(process_); }

 private:
  HANDLE mapping_ = nullptr, process_ = nullptr;
  SpinFlag* flag_ = nullptr;
  bool pinned_ = false;
};

// The core the busy loop and the program share: --core N, else the last core this process may
// run on (a run pinned with taskset to a pair of idle cores takes the second).
DWORD_PTR shared_core_mask(int argc, char** argv) {
  const long core = qzr::bench::arg(argc, argv, "--core", -1);
  if (core >= 0 && core < static_cast<long>(8 * sizeof(DWORD_PTR))) return DWORD_PTR{1} << core;
  DWORD_PTR mine = 0, system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &mine, &system) || mine == 0) return 1;
  DWORD_PTR last = 1;
  for (DWORD_PTR bit = 1; bit; bit <<= 1)
    if (mine & bit) last = bit;
  return last;
}

int core_number(DWORD_PTR mask) {
  int n = 0;
  while (mask > 1) mask >>= 1, ++n;
  return n;
}

// ---- the clickers under measurement ----

class Clicker {
 public:
  virtual ~Clicker() = default;
  virtual bool prepare(int interval_ms) = 0;
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual double cpu_ms() const = 0;        // GetProcessTimes, user + kernel
  virtual double linux_cpu_ms() const = 0;  // Linux's count of the running threads, or -1
};

class QzrClicker : public Clicker {
 public:
  explicit QzrClicker(QzrProcess& qzr) : qzr_(qzr) {}
  bool prepare(int interval_ms) override {
    HWND edit = qzr_.control("E_delay");
    HWND unit = qzr_.control("CB_s");
    if (!edit || !unit) return false;
    const std::wstring text = std::to_wstring(interval_ms);
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(unit, CB_SETCURSEL, 0, 0);  // "毫秒"
    return true;
  }
  void start() override { qzr::e2e::press_key(VK_F9); }
  void stop() override { qzr::e2e::press_key(VK_F10); }
  // One of the number fields beside the interval (E_count, E_spread, E_offset, E_hold).
  bool set_field(const char* name, int value) {
    HWND edit = qzr_.control(name);
    if (!edit) return false;
    const std::wstring text = std::to_wstring(value);
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    return true;
  }
  double cpu_ms() const override { return qzr::bench::process_times_ms(qzr_.handle()); }
  double linux_cpu_ms() const override { return qzr_.linux_process().cpu_ms(); }

 private:
  QzrProcess& qzr_;
};

// A helper process per interval: this executable with --reference.
class ReferenceClicker : public Clicker {
 public:
  ~ReferenceClicker() override { end(); }
  bool prepare(int interval_ms) override {
    end();
    const std::wstring tag = L"qzr-click-bench-ref-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                             std::to_wstring(++runs_);
    start_ = CreateEventW(nullptr, TRUE, FALSE, (tag + L"-start").c_str());
    stop_ = CreateEventW(nullptr, TRUE, FALSE, (tag + L"-stop").c_str());
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --reference " + std::to_wstring(interval_ms) +
                           L" " + tag + L"-start " + tag + L"-stop";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
      return false;
    CloseHandle(pi.hThread);
    process_ = pi.hProcess;
    const std::string narrow_tag(tag.begin(), tag.end());
    // Found once it has started.
    wait_until([&] { return (linux_ = LinuxProcess::find({narrow_tag, "--reference"})).found(); });
    return true;
  }
  void start() override { SetEvent(start_); }
  void stop() override { SetEvent(stop_); }
  double cpu_ms() const override { return qzr::bench::process_times_ms(process_); }
  double linux_cpu_ms() const override { return linux_.cpu_ms(); }

 private:
  void end() {
    if (process_) {
      SetEvent(stop_);
      if (WaitForSingleObject(process_, 5000) != WAIT_OBJECT_0) TerminateProcess(process_, 1);
      CloseHandle(process_);
      process_ = nullptr;
    }
    for (HANDLE* h : {&start_, &stop_})
      if (*h) {
        CloseHandle(*h);
        *h = nullptr;
      }
  }
  HANDLE process_ = nullptr, start_ = nullptr, stop_ = nullptr;
  LinuxProcess linux_;
  int runs_ = 0;
};

// ---- one run ----

struct Run {
  int interval_ms = 0;
  std::vector<double> gaps_ms;  // between consecutive left downs
  double first_click_ms = -1;   // from the start to the first down
  double wall_ms = 0;           // from the start to the stop
  double cpu_ms = -1, linux_cpu_ms = -1;
  double rate = 0;              // left downs per second, first to last
  std::vector<double> holds_ms; // from each left down to its up
};

std::vector<int64_t> left_downs(const TargetWindow& target) {
  std::vector<int64_t> t;
  for (const auto& e : target.buttons())
    if (e.message == WM_LBUTTONDOWN) t.push_back(e.qpc);
  return t;
}

// Clicks until `clicks` downs have arrived, or for `duration_ms` when clicks is 0.
Run click_run(Clicker& clicker, TargetWindow& target, int interval_ms, size_t clicks, double duration_ms) {
  Run run;
  run.interval_ms = interval_ms;
  if (!clicker.prepare(interval_ms)) throw std::runtime_error("cannot set the interval");
  target.clear();
  const double cpu0 = clicker.cpu_ms(), linux0 = clicker.linux_cpu_ms();
  const int64_t start = qpc_now();
  clicker.start();
  // The first click comes at once; without it nothing would be measured for minutes.
  if (!wait_until([&] { return !left_downs(target).empty(); }, 5s, 2ms)) {
    clicker.stop();
    return run;
  }
  if (clicks > 0)
    wait_until([&] { return left_downs(target).size() >= clicks; }, 120s, 2ms);
  else
    wait_until([&] { return qpc_ms(start, qpc_now()) >= duration_ms; }, ms(duration_ms + 1000), 2ms);
  clicker.stop();
  const int64_t stop = qpc_now();
  const double cpu1 = clicker.cpu_ms(), linux1 = clicker.linux_cpu_ms();
  // Stopped: no new downs for 300 ms (or for two intervals).
  const double quiet_ms = std::max(300.0, 2.0 * interval_ms);
  qzr::e2e::wait_settled([&] { return left_downs(target).size(); }, ms(quiet_ms), ms(quiet_ms) + 60s);
  std::vector<int64_t> downs = left_downs(target);
  // Only the clicks before the stop count; the last few may have been on their way.
  while (!downs.empty() && downs.back() > stop) downs.pop_back();
  run.wall_ms = qpc_ms(start, stop);
  if (cpu0 >= 0 && cpu1 >= 0) run.cpu_ms = cpu1 - cpu0;
  if (linux0 >= 0 && linux1 >= 0) run.linux_cpu_ms = linux1 - linux0;
  if (!downs.empty()) run.first_click_ms = qpc_ms(start, downs.front());
  for (size_t i = 1; i < downs.size(); ++i) run.gaps_ms.push_back(qpc_ms(downs[i - 1], downs[i]));
  int64_t down = -1;
  for (const auto& e : target.buttons()) {
    if (e.qpc > stop) break;
    if (e.message == WM_LBUTTONDOWN) down = e.qpc;
    if (e.message == WM_LBUTTONUP && down >= 0) {
      run.holds_ms.push_back(qpc_ms(down, e.qpc));
      down = -1;
    }
  }
  if (downs.size() > 1) run.rate = (downs.size() - 1) * 1000.0 / qpc_ms(downs.front(), downs.back());
  return run;
}

// What the window under the pointer is, for a run that measured nothing.
std::string under_pointer() {
  POINT p{};
  GetCursorPos(&p);
  HWND w = WindowFromPoint(p);
  wchar_t cls[64] = {};
  if (w) GetClassNameW(GetAncestor(w, GA_ROOT), cls, 64);
  char text[160];
  std::snprintf(text, sizeof text, "the pointer at (%ld, %ld) over a window of class \"%ls\"", p.x, p.y, cls);
  return text;
}

// A run with fewer than two clicks at the window measured nothing: the reason, as an error.
void require_gaps(const char* who, const Run& r) {
  if (r.gaps_ms.size() >= 1) return;
  throw std::runtime_error(std::string(who) + " at " + std::to_string(r.interval_ms) + " ms: " +
                           (r.first_click_ms < 0 ? "no click reached the window within 5 s"
                                                 : "a single click reached the window") +
                           "; " + under_pointer());
}

// The program's clicks land on the window: a short run at 100 ms, with the pointer placed
// again (up to four times) while they land elsewhere.
bool clicks_land(Clicker& ours, TargetWindow& target, POINT middle) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (!ours.prepare(100)) return false;
    target.clear();
    ours.start();
    const bool landed = wait_until([&] { return !left_downs(target).empty(); }, 3s, 5ms);
    ours.stop();
    Sleep(300);
    if (landed && left_downs(target).size() >= 1) {
      const auto b = target.buttons();
      if (!b.empty() && b.front().at.x == middle.x && b.front().at.y == middle.y) return true;
    }
    place_pointer(target, middle);
  }
  return false;
}

void print_run(const char* who, const Run& r) {
  const auto& g = r.gaps_ms;
  const auto s = qzr::bench::spread(g);
  const double med = s.median, p99 = s.p99;
  size_t within = 0;
  for (double x : g) within += std::fabs(x - r.interval_ms) <= 0.5;
  const double per_s = r.wall_ms > 0 ? 1000.0 / r.wall_ms : 0;
  std::printf("  %-9s %5d ms %6zu %8.3f %8.3f %8.3f %8.3f %+8.3f %+8.3f %6.1f %% %8.1f %7.1f %8.1f %8.1f\n",
              who, r.interval_ms, g.size(), s.min, med, p99, s.max, med - r.interval_ms,
              p99 - r.interval_ms, g.empty() ? 0.0 : 100.0 * within / g.size(), r.rate, r.first_click_ms,
              r.cpu_ms * per_s, r.linux_cpu_ms * per_s);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && !std::strcmp(argv[1], "--reference")) {
    const std::wstring start(argv[3], argv[3] + std::strlen(argv[3]));
    const std::wstring stop(argv[4], argv[4] + std::strlen(argv[4]));
    return run_reference_clicker(std::atoi(argv[2]), start.c_str(), stop.c_str());
  }
  if (argc == 3 && !std::strcmp(argv[1], "--spin")) {
    const std::wstring stop(argv[2], argv[2] + std::strlen(argv[2]));
    return run_spin_helper(stop.c_str());
  }
  if (!qzr::bench::arguments_known(argc, argv, {"--program", "--core", "--only"}, {"--quick"},
                                   "click_bench [--program PATH] [--core N] [--only=busy] [--quick]"))
    return 2;
  const char* only = qzr::bench::option_text(argc, argv, "--only");
  const bool only_busy = only && !std::strcmp(only, "busy");
  if (const char* path = qzr::bench::option_text(argc, argv, "--program"))
    SetEnvironmentVariableW(L"QZR_E2E_PROGRAM", qzr::win32::widen(path).c_str());
  const std::string program = qzr::win32::narrow(qzr::e2e::built_program_path());
  if (GetFileAttributesW(qzr::e2e::built_program_path().c_str()) == INVALID_FILE_ATTRIBUTES) {
    std::fprintf(stderr, "program not found: %s\n", program.c_str());
    return 2;
  }
  const bool quick = qzr::bench::quick() || qzr::bench::flag(argc, argv, "--quick");
  const double stretch_ms = quick ? 3000 : 10000;

  try {
    TargetWindow target;
    const auto started =
        qzr::bench::start_qzr("click_bench", {{"option.ini", "[ma]\r\na=F9\r\n[mo]\r\na=F10\r\n"}});
    if (!started) return 1;
    QzrProcess& qzr = *started;
    const RECT& b = target.bounds();
    const POINT middle{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
    if (!place_pointer(target, middle)) {
      std::fprintf(stderr, "cannot place the pointer over the target window\n");
      return 1;
    }
    QzrClicker ours(qzr);
    ReferenceClicker reference;
    if (!clicks_land(ours, target, middle)) {
      std::fprintf(stderr, "click_bench: the program's clicks do not land on the target window: %s\n",
                   under_pointer().c_str());
      return 1;
    }

    std::printf("click_bench: QZR.exe from %s (%zu Linux thread(s)), clicking a window of this process\n",
                program.c_str(), qzr.linux_process().threads());
    std::printf("\nintervals between consecutive left-button downs at the window, ms; rate: downs per "
                "second;\nfirst: start to first down, ms; CPU: ms per second, GetProcessTimes and Linux's count\n");
    std::printf("  %-9s %8s %6s %8s %8s %8s %8s %8s %8s %8s %8s %7s %8s %8s\n", "clicker", "interval",
                "gaps", "min", "median", "p99", "max", "med-req", "p99-req", "in 0.5ms", "rate/s", "first",
                "CPU", "CPU lx");
    // The table, the CPU stretches and the goal line clicker; not with --only=busy.
    constexpr double kMinRate = 950;
    double rate = 0;
    char value[200];
    if (!only_busy) {
      struct Plan {
        int interval_ms;
        size_t clicks;  // 0: a CPU stretch
      };
      const Plan plans[] = {{0, quick ? 500u : 3000u},  {1, quick ? 500u : 3000u},
                            {10, quick ? 100u : 500u},  {100, quick ? 20u : 100u},
                            {1000, 0}};
      Run slow_ours, slow_reference;
      std::vector<Run> runs_ours;
      for (const auto& p : plans) {
        const double duration = p.clicks ? 0 : stretch_ms + 500;
        const Run a = click_run(ours, target, p.interval_ms, p.clicks, duration);
        print_run("QZR", a);
        require_gaps("QZR", a);
        runs_ours.push_back(a);
        // A polling wait of 0 ms handles no message at all: not a case to compare.
        if (p.interval_ms == 0) continue;
        const Run r = click_run(reference, target, p.interval_ms, p.clicks, duration);
        print_run("polling", r);
        require_gaps("the polling loop", r);
        if (!p.clicks) {
          slow_ours = a;
          slow_reference = r;
        }
      }

      // The same stretch with the program idle.
      const double idle0 = ours.cpu_ms(), idle_linux0 = ours.linux_cpu_ms();
      const int64_t idle_start = qpc_now();
      Sleep(static_cast<DWORD>(stretch_ms + 500));
      const double idle_wall = qpc_ms(idle_start, qpc_now());
      const Run idle{1000, {}, -1, idle_wall, ours.cpu_ms() - idle0, ours.linux_cpu_ms() - idle_linux0, 0};

      // A difference of two equal counts may print as "-0.00".
    auto per_stretch = [&](double ms, double wall) { return ms < 0 && ms > -0.005 ? 0.0 : ms * stretch_ms / wall; };
      std::printf("\nCPU time per %.0f s, ms (GetProcessTimes / Linux's count):\n", stretch_ms / 1000);
      for (const auto& [name, run] : {std::pair{"QZR clicking every 1000 ms", slow_ours},
                                      std::pair{"polling loop, every 1000 ms", slow_reference},
                                      std::pair{"QZR idle", idle}})
        std::printf("  %-28s %8.1f / %8.2f\n", name, per_stretch(run.cpu_ms, run.wall_ms),
                    per_stretch(run.linux_cpu_ms, run.wall_ms));
      if (slow_reference.linux_cpu_ms > 0)
        std::printf("  QZR / polling loop (Linux's count): %.3f (1/%.0f)\n",
                    slow_ours.linux_cpu_ms / slow_reference.linux_cpu_ms,
                    slow_reference.linux_cpu_ms / std::max(slow_ours.linux_cpu_ms, 1e-9));

      // The goal: at least 950 clicks a second at 1 ms; the median gap within 0.1 ms of the
      // interval from 10 ms up.
      constexpr double kMaxErrorMs = 0.1;
      double worst_error = 0;
      std::string errors;
      for (const Run& r : runs_ours) {
        if (r.interval_ms == 1) rate = r.rate;
        if (r.interval_ms < 10) continue;
        const double error = qzr::bench::spread(r.gaps_ms).median - r.interval_ms;
        worst_error = std::max(worst_error, std::fabs(error));
        char text[48];
        std::snprintf(text, sizeof text, "%s%+.3f ms at %d", errors.empty() ? "" : ", ", error, r.interval_ms);
        errors += text;
      }
      const double ratio = std::max(rate > 0 ? kMinRate / rate : INFINITY, worst_error / kMaxErrorMs);
      std::snprintf(value, sizeof value, "%.0f clicks/s at 1 ms, median error %s", rate, errors.c_str());
      qzr::bench::print_goal("clicker", value, "950 clicks/s, 0.1 ms", ratio, rate >= kMinRate && worst_error <= kMaxErrorMs);
    }

    // At 1 ms beside a busy loop on the program's own core: both pinned to it.
    const DWORD_PTR core = shared_core_mask(argc, argv);
    std::printf("\nbeside a busy loop on its core (a helper process spinning one thread on a flag in shared "
                "memory; both pinned to core %d):\n", core_number(core));
    Run busy;
    double spin_cpu = -1;
    bool spinning = false, pinned = false;
    {
      DWORD_PTR qzr_mask = 0, system = 0;
      GetProcessAffinityMask(qzr.handle(), &qzr_mask, &system);
      BusyLoop spin(core);
      pinned = spin.pinned() && SetProcessAffinityMask(qzr.handle(), core);
      // Spinning before the run starts.
      wait_until([&] { return spin.cpu_ms() > 50; }, 5s, 5ms);
      busy = click_run(ours, target, 1, quick ? 500u : 3000u, 0);
      spinning = spin.running();
      spin_cpu = spin.cpu_ms();
      if (qzr_mask) SetProcessAffinityMask(qzr.handle(), qzr_mask);
    }
    print_run("QZR busy", busy);
    require_gaps("QZR beside a busy loop", busy);
    std::printf("  the busy loop: %s, %.0f ms of CPU; %s\n", spinning ? "spinning throughout" : "not running",
                spin_cpu, pinned ? "both pinned" : "NOT pinned (the system refused)");
    std::snprintf(value, sizeof value, "%.0f clicks/s at 1 ms beside a busy loop, %.0f alone", busy.rate, rate);
    qzr::bench::print_goal("clicker_busy", value, "950 clicks/s", busy.rate > 0 ? kMinRate / busy.rate : INFINITY,
                           spinning && pinned && busy.rate >= kMinRate);
    if (only_busy) return 0;

    // The hold: from each down to its up at the window, against the hold asked for.
    constexpr int kHoldMs = 50, kHoldIntervalMs = 50;
    constexpr double kMaxHoldErrorMs = 0.5;
    if (!ours.set_field("E_hold", kHoldMs)) throw std::runtime_error("no hold field");
    const Run held = click_run(ours, target, kHoldIntervalMs, quick ? 30u : 100u, 0);
    ours.set_field("E_hold", 0);
    require_gaps("QZR with a hold", held);
    const auto h = qzr::bench::spread(held.holds_ms);
    std::printf("\nhold %d ms, interval %d ms: %zu presses held min %.3f, median %.3f, p99 %.3f, max %.3f ms; "
                "down to down: median %.3f ms (hold + interval: %d)\n",
                kHoldMs, kHoldIntervalMs, held.holds_ms.size(), h.min, h.median, h.p99, h.max,
                qzr::bench::spread(held.gaps_ms).median, kHoldMs + kHoldIntervalMs);
    const double hold_error = h.median - kHoldMs;
    std::snprintf(value, sizeof value, "median hold %+.3f ms from %d ms", hold_error, kHoldMs);
    qzr::bench::print_goal("clicker_hold", value, "0.5 ms", std::fabs(hold_error) / kMaxHoldErrorMs,
                           !held.holds_ms.empty() && std::fabs(hold_error) <= kMaxHoldErrorMs);

    // The spread: the gaps' mean against the interval and their deviation against a uniform
    // draw's. Draws are whole milliseconds, from interval - s to interval + s: a deviation of
    // sqrt(s (s + 1) / 3), a little over the s / sqrt(3) of a continuous draw.
    // Wide enough that the machine's own jitter (a few ms under load) adds little to it.
    constexpr int kSpreadIntervalMs = 50, kSpreadMs = 25;
    if (!ours.set_field("E_spread", kSpreadMs)) throw std::runtime_error("no spread field");
    const Run spread_run = click_run(ours, target, kSpreadIntervalMs, quick ? 300u : 1000u, 0);
    ours.set_field("E_spread", 0);
    require_gaps("QZR with a spread", spread_run);
    const auto& g = spread_run.gaps_ms;
    const auto sg = qzr::bench::spread(g);
    double square = 0;
    for (double x : g) square += (x - sg.mean) * (x - sg.mean);
    const double deviation = std::sqrt(square / static_cast<double>(g.size()));
    const double whole_ms_deviation = std::sqrt(kSpreadMs * (kSpreadMs + 1) / 3.0);
    const double continuous_deviation = kSpreadMs / std::sqrt(3.0);
    const double standard_error = whole_ms_deviation / std::sqrt(static_cast<double>(g.size()));
    std::printf("\nspread %d ms around %d ms: %zu gaps, min %.3f, mean %.3f, max %.3f ms; deviation %.3f ms "
                "(whole-millisecond draws %.3f, s/sqrt(3) %.3f); the mean's standard error %.3f ms\n",
                kSpreadMs, kSpreadIntervalMs, g.size(), sg.min, sg.mean, sg.max, deviation, whole_ms_deviation,
                continuous_deviation, standard_error);
    // The mean within 2 % of the interval, or within three standard errors where the run is
    // too short for 2 %; the deviation within 10 % of the draws'.
    const double mean_limit = std::max(0.02 * kSpreadIntervalMs, 3 * standard_error);
    const double mean_error = sg.mean - kSpreadIntervalMs;
    const double deviation_error = deviation / whole_ms_deviation - 1;
    std::snprintf(value, sizeof value, "mean %+.3f ms from %d, deviation %.3f ms against %.3f (%+.1f %%)", mean_error,
                  kSpreadIntervalMs, deviation, whole_ms_deviation, 100 * deviation_error);
    char limit[96];
    std::snprintf(limit, sizeof limit, "mean %.2f ms, deviation 10 %%", mean_limit);
    qzr::bench::print_goal("clicker_spread", value, limit,
                           std::max(std::fabs(mean_error) / mean_limit, std::fabs(deviation_error) / 0.1),
                           std::fabs(mean_error) <= mean_limit && std::fabs(deviation_error) <= 0.1);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "click_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
