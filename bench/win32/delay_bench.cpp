// The waits of the long activities: qzr::delay on the Win32 clock and message pump, side by
// side with the polling loop it replaces (GetTickCount, handle the messages, Sleep(1)). For
// each: the real length of every wait on the performance counter, and the process's CPU time
// per second of waiting. The goal holds delay against the two plain waits a window that must
// answer its messages could use instead (a bare MsgWaitForMultipleObjectsEx, and the same on
// a high-resolution waitable timer); a plain Sleep, blind to messages, is shown beside them.
// The pump's behaviour itself is tested by the seam's tests.
//
//   delay_bench [--count N] [--ms M] [--traffic P]
//
// --traffic P: a helper process posts a message to our window every P ms (0: none). Without
// it, the run measures a quiet queue and then one with a message every 5 ms. The helper is a
// separate process so that its own CPU time is not counted as ours.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>
#include <string>
#include <vector>

#include "platform/wait.h"
#include "platform/win32/clock.h"
#include "platform/win32/pump.h"
#include "measure.h"

namespace {

using qzr::win32::Win32Clock;
using qzr::win32::Win32MessagePump;

constexpr UINT kTrafficMessage = WM_APP + 1;

struct BenchWindow {
  HWND hwnd = nullptr;
  long handled = 0;  // kTrafficMessage messages that reached the window procedure
};
BenchWindow g_window;

LRESULT CALLBACK bench_window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == kTrafficMessage) {
    ++g_window.handled;
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

HWND create_window(const wchar_t* class_name, WNDPROC proc, DWORD ex_style, DWORD style,
                   const wchar_t* title) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = class_name;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  RegisterClassW(&wc);
  return CreateWindowExW(ex_style, class_name, title, style, 100, 100, 320, 200, nullptr, nullptr,
                         wc.hInstance, nullptr);
}

// ---- CPU time ----

// Linux's count of this process's CPU time where it can be found (driver/linux_process.h).
qzr::bench::LinuxProcess g_self;

double process_cpu_ms() {
  if (g_self.found()) {
    const double ms = g_self.cpu_ms();
    if (ms >= 0) return ms;
  }
  return qzr::bench::process_times_ms(GetCurrentProcess());
}

// The step in which GetProcessTimes moves here (Wine counts in scheduler ticks).
double cpu_clock_step_ms() {
  double last = process_cpu_ms(), step = INFINITY;
  for (int moves = 0; moves < 3;) {
    const double now = process_cpu_ms();
    if (now != last) {
      if (moves++ > 0) step = std::min(step, now - last);
      last = now;
    }
  }
  return step;
}

bool on_wine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// Under Wine the server opens files for its clients, so /proc/self is the wineserver, which
// does the other half of every queue operation: its CPU time in ms (precise), or -1.
double wineserver_cpu_ms() {
  static const bool wine = on_wine();
  if (!wine) return -1;
  HANDLE file = CreateFileW(L"Z:\\proc\\self\\schedstat", GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return -1;
  char text[128] = {};
  DWORD got = 0;
  const BOOL ok = ReadFile(file, text, sizeof text - 1, &got, nullptr);
  CloseHandle(file);
  return ok && got > 0 ? std::atof(text) / 1e6 : -1;
}

// ---- helper processes, whose CPU time is not ours ----

// Posts to our window every period_ms until stop is set.
int run_traffic_helper(HWND target, int period_ms, HANDLE stop) {
  while (WaitForSingleObject(stop, static_cast<DWORD>(period_ms)) == WAIT_TIMEOUT) {
    if (!PostMessageW(target, kTrafficMessage, 0, 0)) break;
  }
  return 0;
}

// A busy loop on every core until stop is set.
int run_spin_helper(int threads, HANDLE stop) {
  std::vector<std::thread> spinners;
  for (int i = 0; i < threads; ++i)
    spinners.emplace_back([stop] {
      volatile unsigned long n = 0;
      while (WaitForSingleObject(stop, 0) == WAIT_TIMEOUT)
        for (int k = 0; k < 100000; ++k) n = n + 1;
    });
  for (auto& t : spinners) t.join();
  return 0;
}

// This executable again with `mode` and its arguments, then the stop event's handle.
class Helper {
 public:
  explicit Helper(const std::wstring& arguments) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    stop_ = CreateEventW(&inherit, TRUE, FALSE, nullptr);
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(exe) + L"\" " + arguments + L" " +
                           std::to_wstring(reinterpret_cast<uintptr_t>(stop_));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    if (CreateProcessW(exe, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si,
                       &helper_)) {
      CloseHandle(helper_.hThread);
    } else {
      helper_.hProcess = nullptr;
    }
  }
  ~Helper() {
    if (stop_) SetEvent(stop_);
    if (helper_.hProcess) {
      WaitForSingleObject(helper_.hProcess, 10000);
      CloseHandle(helper_.hProcess);
    }
    if (stop_) CloseHandle(stop_);
  }
  Helper(const Helper&) = delete;
  Helper& operator=(const Helper&) = delete;
  bool running() const { return helper_.hProcess != nullptr; }

 private:
  HANDLE stop_ = nullptr;
  PROCESS_INFORMATION helper_{};
};

int processors() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return static_cast<int>(info.dwNumberOfProcessors);
}

// ---- the comparison ----

struct Run {
  std::vector<double> waits_ms;
  double cpu_ms = 0;
  double server_cpu_ms = -1;
  double wall_ms = 0;
  long handled = 0;
};

Run measure(Win32Clock& clock, int count, const std::function<void()>& wait) {
  Run run;
  run.waits_ms.reserve(count);
  const long handled_start = g_window.handled;
  const double server_start = wineserver_cpu_ms();
  const double cpu_start = process_cpu_ms();
  const double wall_start = clock.now_ms();
  for (int i = 0; i < count; ++i) {
    const double start = clock.now_ms();
    wait();
    run.waits_ms.push_back(clock.now_ms() - start);
  }
  run.wall_ms = clock.now_ms() - wall_start;
  run.cpu_ms = process_cpu_ms() - cpu_start;
  if (server_start >= 0) run.server_cpu_ms = wineserver_cpu_ms() - server_start;
  run.handled = g_window.handled - handled_start;
  return run;
}

void handle_pending_messages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// The loop delay replaces.
void polling_delay(int ms) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < static_cast<DWORD>(ms)) {
    handle_pending_messages();
    Sleep(1);
  }
}

double share_within_1ms(const std::vector<double>& waits, int ms) {
  const auto n = std::count_if(waits.begin(), waits.end(),
                               [ms](double w) { return w >= ms && w <= ms + 1.0; });
  return static_cast<double>(n) / waits.size();
}

double per_second(double cpu_ms, const Run& run) { return cpu_ms / (run.wall_ms / 1000.0); }

void print_run(const char* name, const Run& run, int ms) {
  const auto s = qzr::bench::spread(run.waits_ms);
  std::printf("  %-26s %7.3f %7.3f %7.3f %7.3f %7.3f %7.1f %% %8.1f", name, s.min, s.median, s.p90, s.p99,
              s.max, 100.0 * share_within_1ms(run.waits_ms, ms), per_second(run.cpu_ms, run));
  if (run.server_cpu_ms >= 0) std::printf(" %9.1f", per_second(run.server_cpu_ms, run));
  std::printf("\n");
}

void compare(Win32Clock& clock, Win32MessagePump& pump, int count, int ms, int traffic_ms,
             double cpu_step_ms) {
  std::printf("\n%d waits of %d ms, ", count, ms);
  if (traffic_ms > 0) {
    std::printf("a message posted to the window every %d ms\n", traffic_ms);
  } else {
    std::printf("quiet queue\n");
  }
  std::optional<Helper> traffic;
  if (traffic_ms > 0)
    traffic.emplace(L"--traffic-helper " + std::to_wstring(reinterpret_cast<uintptr_t>(g_window.hwnd)) +
                    L" " + std::to_wstring(traffic_ms));
  if (traffic && !traffic->running()) std::printf("  (the traffic helper did not start)\n");
  const auto state_before = pump.wait_state();
  // Unmeasured waits of each first: past the start-up of the helper, and the wait learns.
  for (int i = 0; i < 25; ++i) qzr::delay(clock, pump, ms);
  for (int i = 0; i < 25; ++i) polling_delay(ms);
  const Run ours = measure(clock, count, [&] { qzr::delay(clock, pump, ms); });
  const Run loop = measure(clock, count, [&] { polling_delay(ms); });
  // What one wake per wait costs here at the least: a plain sleep, blind to messages.
  Run floor;
  if (traffic_ms <= 0) floor = measure(clock, count, [&] { Sleep(static_cast<DWORD>(ms)); });

  const bool server = ours.server_cpu_ms >= 0;
  std::printf("  %-26s %7s %7s %7s %7s %7s %9s %8s%s\n", "wait (ms)", "min", "median", "p90",
              "p99", "max", "in 1 ms", "CPU ms/s", server ? " wineserver" : "");
  print_run("delay (message wait)", ours, ms);
  print_run("GetTickCount+Sleep(1) loop", loop, ms);
  if (!floor.waits_ms.empty()) print_run("Sleep(ms), no messages", floor, ms);

  const double cpu_ours = per_second(ours.cpu_ms, ours), cpu_loop = per_second(loop.cpu_ms, loop);
  const double ratio = cpu_loop > 0 ? cpu_ours / cpu_loop : 0;
  std::printf("  CPU of delay / CPU of the loop: %.2f (1/%.1f); counted %.0f ms and %.0f ms of "
              "CPU, each +-%.0f ms\n",
              ratio, ratio > 0 ? 1 / ratio : INFINITY, ours.cpu_ms, loop.cpu_ms, cpu_step_ms);
  if (!floor.waits_ms.empty() && cpu_loop > 0) {
    const double floor_ratio = per_second(floor.cpu_ms, floor) / cpu_loop;
    std::printf("  a plain sleep / the loop (the least any sleeping wait costs): %.2f (1/%.1f)\n",
                floor_ratio, floor_ratio > 0 ? 1 / floor_ratio : INFINITY);
  }
  if (server) {
    const double total_ours = cpu_ours + per_second(ours.server_cpu_ms, ours);
    const double total_loop = cpu_loop + per_second(loop.server_cpu_ms, loop);
    std::printf("  with the wineserver's time (it also serves the prefix's other processes): "
                "%.2f (1/%.1f)\n",
                total_ours / total_loop, total_loop / total_ours);
  }
  const auto state = pump.wait_state();
  std::printf("  the wait: %s timer%s, %s, timer set %.3f ms early; per wait %.2f timer waits, "
              "%.2f short sleeps, %.2f yields\n",
              state.high_resolution_timer ? "high-resolution" : "ordinary",
              state.raised_timer_resolution ? " (1 ms system tick)" : "",
              state.fine_sleeps ? "short sleeps precise" : "short sleeps coarse", state.margin_ms,
              static_cast<double>(state.timer_waits - state_before.timer_waits) / (count + 25),
              static_cast<double>(state.short_sleeps - state_before.short_sleeps) / (count + 25),
              static_cast<double>(state.yields - state_before.yields) / (count + 25));
  if (traffic_ms > 0) {
    std::printf("  messages handled per second: %.0f during delay, %.0f during the loop\n",
                ours.handled / (ours.wall_ms / 1000), loop.handled / (loop.wall_ms / 1000));
  }
  const bool accurate = share_within_1ms(ours.waits_ms, ms) >= 0.99;
  const bool frugal = ratio <= 0.1;
  std::printf("  targets: 99 %% within 1 ms: %s; CPU at most 1/10 of the loop's: %s\n",
              accurate ? "met" : "missed", frugal ? "met" : "missed");
}

// CREATE_WAITABLE_TIMER_HIGH_RESOLUTION (Windows 10 1803 and later); older SDK headers lack it.
constexpr DWORD kHighResolutionTimerFlag = 0x00000002;

// The timer of the timed reference wait: high-resolution where the system takes the flag, a
// plain waitable timer where it refuses it.
class ReferenceTimer {
 public:
  ReferenceTimer() {
    handle_ = CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimerFlag, TIMER_ALL_ACCESS);
    high_resolution_ = handle_ != nullptr;
    if (!handle_) handle_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  }
  ~ReferenceTimer() {
    if (handle_) CloseHandle(handle_);
  }
  ReferenceTimer(const ReferenceTimer&) = delete;
  ReferenceTimer& operator=(const ReferenceTimer&) = delete;
  HANDLE handle() const { return handle_; }
  bool high_resolution() const { return high_resolution_; }

 private:
  HANDLE handle_ = nullptr;
  bool high_resolution_ = false;
};

// The two plain message-aware waits. A message that wakes either is handled and the wait goes
// on to its time, as a window's wait must; on the quiet queue none comes (counted in
// g_message_wakes); a timer that could not be set ends its wait at once (g_timer_failures).
long g_message_wakes = 0;
long g_timer_failures = 0;

void bare_message_wait(Win32Clock& clock, int ms) {
  const double deadline = clock.now_ms() + ms;
  for (double left = ms; left > 0; left = deadline - clock.now_ms()) {
    const DWORD woke = MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(std::ceil(left)),
                                                   QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke == WAIT_TIMEOUT) return;
    ++g_message_wakes;
    handle_pending_messages();
  }
}

void timer_message_wait(const ReferenceTimer& timer, int ms) {
  HANDLE handle = timer.handle();
  LARGE_INTEGER due;
  due.QuadPart = -static_cast<LONGLONG>(ms) * 10000;  // relative, in 100 ns
  if (!handle || !SetWaitableTimer(handle, &due, 0, nullptr, nullptr, FALSE)) {
    ++g_timer_failures;
    return;
  }
  // The time-out only guards against a timer that never fires.
  const DWORD backstop = static_cast<DWORD>(ms) + 1000;
  while (MsgWaitForMultipleObjectsEx(1, &handle, backstop, QS_ALLINPUT, MWMO_INPUTAVAILABLE) ==
         WAIT_OBJECT_0 + 1) {
    ++g_message_wakes;
    handle_pending_messages();
  }
}

// The goal, against the two message-aware references: delay within 1 ms at least as often as
// the more accurate of them, at no more than 1.2 times the CPU of the cheaper of those at least
// as accurate as delay, or, where neither is, 1.5 times the CPU of the more accurate one (the
// cheaper where they tie). The four waits take turns in blocks of a second, so that a change in
// the machine's load falls on all; each block's CPU time is read around it, less what a reading
// itself costs.
void compare_with_sleep(Win32Clock& clock, Win32MessagePump& pump, int count, int ms, bool busy) {
  const char* name = busy ? "wait_busy" : "wait_quiet";
  std::optional<Helper> spin;
  if (busy) {
    spin.emplace(L"--spin-helper " + std::to_wstring(processors()));
    std::printf("\n%d waits of %d ms each, beside a busy loop on each of %d cores\n", count, ms, processors());
    if (!spin->running()) std::printf("  (the busy loop did not start)\n");
  } else {
    std::printf("\n%d waits of %d ms each, quiet queue, delay and Sleep taking turns\n", count, ms);
  }
  double reading = INFINITY;
  for (int i = 0; i < 5; ++i) {
    const double a = process_cpu_ms();
    reading = std::min(reading, process_cpu_ms() - a);
  }
  for (int i = 0; i < 10; ++i) {
    qzr::delay(clock, pump, ms);
    Sleep(static_cast<DWORD>(ms));
  }
  const ReferenceTimer timer;
  for (int i = 0; i < 10; ++i) {
    bare_message_wait(clock, ms);
    timer_message_wait(timer, ms);
  }
  const long message_wakes_before = g_message_wakes, timer_failures_before = g_timer_failures;
  const int block = std::max(1, 1000 / ms);
  Run ours, plain, bare, timed;
  for (int done = 0; done < count; done += block) {
    const int n = std::min(block, count - done);
    for (auto [run, kind] :
         {std::pair{&ours, 0}, std::pair{&plain, 1}, std::pair{&bare, 2}, std::pair{&timed, 3}}) {
      const double cpu = process_cpu_ms();
      const double wall = clock.now_ms();
      for (int i = 0; i < n; ++i) {
        const double start = clock.now_ms();
        if (kind == 0) {
          qzr::delay(clock, pump, ms);
        } else if (kind == 1) {
          Sleep(static_cast<DWORD>(ms));
        } else if (kind == 2) {
          bare_message_wait(clock, ms);
        } else {
          timer_message_wait(timer, ms);
        }
        run->waits_ms.push_back(clock.now_ms() - start);
      }
      run->wall_ms += clock.now_ms() - wall;
      run->cpu_ms += std::max(0.0, process_cpu_ms() - cpu - reading);
    }
  }
  const char* timer_kind = timer.high_resolution() ? "high-resolution" : "plain, the flag refused";
  std::printf("  %-26s %7s %7s %7s %7s %7s %9s %8s\n", "wait (ms)", "min", "median", "p90", "p99", "max",
              "in 1 ms", "CPU ms/s");
  print_run("delay (message wait)", ours, ms);
  print_run("Sleep(ms), no messages", plain, ms);
  print_run("bare MsgWait", bare, ms);
  print_run(timer.high_resolution() ? "MsgWait, high-res timer" : "MsgWait, plain timer", timed, ms);
  const long timer_failures = g_timer_failures - timer_failures_before;
  std::printf("  the timed wait's timer: %s%s; messages that woke a reference wait: %ld; timer not set: "
              "%ld times\n",
              timer_kind,
              timer.high_resolution() ? " (CREATE_WAITABLE_TIMER_HIGH_RESOLUTION taken)"
                                      : " (CREATE_WAITABLE_TIMER_HIGH_RESOLUTION refused)",
              g_message_wakes - message_wakes_before, timer_failures);

  struct Reference {
    const char* name;
    double share, cpu;
  };
  const Reference refs[] = {{"bare MsgWait", share_within_1ms(bare.waits_ms, ms), per_second(bare.cpu_ms, bare)},
                            {timer.high_resolution() ? "MsgWait on the high-res timer" : "MsgWait on a plain timer",
                             share_within_1ms(timed.waits_ms, ms), per_second(timed.cpu_ms, timed)}};
  const double share = share_within_1ms(ours.waits_ms, ms), cpu = per_second(ours.cpu_ms, ours);
  const double plain_share = share_within_1ms(plain.waits_ms, ms), plain_cpu = per_second(plain.cpu_ms, plain);
  // Every run holds the same number of waits, so equal shares compare equal.
  auto better = [](const Reference& a, const Reference& b) {
    return a.share > b.share || (a.share == b.share && a.cpu < b.cpu);
  };
  const Reference& most_accurate = better(refs[0], refs[1]) ? refs[0] : refs[1];
  const Reference* cheapest_as_accurate = nullptr;
  for (const Reference& r : refs)
    if (r.share >= share && (!cheapest_as_accurate || r.cpu < cheapest_as_accurate->cpu)) cheapest_as_accurate = &r;
  const Reference& floor = cheapest_as_accurate ? *cheapest_as_accurate : most_accurate;
  const double factor = cheapest_as_accurate ? 1.2 : 1.5;
  const double cpu_limit = factor * floor.cpu;
  std::printf("  CPU of delay / a plain Sleep's (shown, not the goal's floor): %.2f\n",
              plain_cpu > 0 ? cpu / plain_cpu : INFINITY);
  std::printf("  CPU of delay / %s: %.2f (limit %.1f)\n", floor.name, floor.cpu > 0 ? cpu / floor.cpu : INFINITY,
              factor);
  // Above 1 when either falls short: the best reference's share over ours, our CPU over the limit.
  const double share_ratio = share > 0 ? most_accurate.share / share : INFINITY;
  const double cpu_ratio = cpu_limit > 0 ? cpu / cpu_limit : INFINITY;
  using qzr::bench::format;
  std::string limit;
  for (const Reference& r : refs) limit += r.name + format(" %.1f %%, %.2f ms/s; ", 100 * r.share, r.cpu);
  limit += format("CPU %.1f x ", factor) + floor.name +
           format(" = %.2f; Sleep %.1f %%, %.2f ms/s", cpu_limit, 100 * plain_share, plain_cpu);
  qzr::bench::print_goal(
      name, format("delay(%.0f) %.1f %% within 1 ms, CPU %.2f ms/s", ms, 100 * share, cpu), limit,
      std::max(share_ratio, cpu_ratio),
      share >= most_accurate.share && cpu <= cpu_limit && !ours.waits_ms.empty() && !bare.waits_ms.empty() &&
          !timed.waits_ms.empty() && timer.handle() && timer_failures == 0 && (!busy || spin->running()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && !std::strcmp(argv[1], "--traffic-helper")) {
    return run_traffic_helper(reinterpret_cast<HWND>(std::strtoull(argv[2], nullptr, 10)),
                              std::atoi(argv[3]),
                              reinterpret_cast<HANDLE>(std::strtoull(argv[4], nullptr, 10)));
  }
  if (argc == 4 && !std::strcmp(argv[1], "--spin-helper")) {
    return run_spin_helper(std::atoi(argv[2]),
                           reinterpret_cast<HANDLE>(std::strtoull(argv[3], nullptr, 10)));
  }
  if (!qzr::bench::arguments_known(argc, argv, {"--count", "--ms", "--traffic"}, {},
                                   "delay_bench [--count N] [--ms M] [--traffic P]"))
    return 2;
  const bool quick = qzr::bench::quick();
  const int count = static_cast<int>(qzr::bench::arg(argc, argv, "--count", quick ? 150 : 500));
  const int ms = static_cast<int>(qzr::bench::arg(argc, argv, "--ms", 20));
  const int traffic_ms = static_cast<int>(qzr::bench::arg(argc, argv, "--traffic", -1));
  if (count < 1 || ms < 1) return 2;
  Win32Clock clock;
  Win32MessagePump pump(clock);
  g_window.hwnd = create_window(L"QzrDelayBench", bench_window_proc, 0, WS_OVERLAPPEDWINDOW,
                                L"delay_bench");
  const double step = cpu_clock_step_ms();
  std::printf("delay_bench%s: GetProcessTimes moves in steps of %.1f ms here\n",
              on_wine() ? " under Wine" : "", step);
  g_self = qzr::bench::LinuxProcess::self({qzr::bench::own_exe_name()}, {"--traffic-helper", "--spin-helper"});
  std::printf("CPU time: %s\n", g_self.found() ? "Linux's count of this process's threads"
                                                : "GetProcessTimes (the Linux process was not found)");
  std::fflush(stdout);
  if (traffic_ms >= 0) {
    compare(clock, pump, count, ms, traffic_ms, step);
  } else {
    compare_with_sleep(clock, pump, count, ms, false);
    compare_with_sleep(clock, pump, count, ms, true);
    if (!quick) {
      compare(clock, pump, count, ms, 0, step);
      compare(clock, pump, count, ms, 5, step);
    }
  }
  DestroyWindow(g_window.hwnd);
  return 0;
}
