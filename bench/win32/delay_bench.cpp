// The waits of the long activities: qzr::delay on the Win32 clock and message pump, side by
// side with the polling loop it replaces (GetTickCount, handle the messages, Sleep(1)). For
// each: the real length of every wait on the performance counter, and the process's CPU time
// per second of waiting; on a quiet queue also a plain Sleep, the least that any wait which
// sleeps and wakes once costs. Then checks of the pump's behaviour on this system (the exit
// status is theirs; the figures are for reading).
//
//   delay_bench [--count N] [--ms M] [--traffic P] [--no-checks] [--checks-only]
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
#include <cwchar>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/wait.h"
#include "platform/win32/clock.h"
#include "platform/win32/pump.h"

namespace {

using qzr::win32::Win32Clock;
using qzr::win32::Win32MessagePump;

constexpr UINT kTrafficMessage = WM_APP + 1;
constexpr UINT kQuitMessage = WM_APP + 2;  // its handler asks the pump to quit

struct BenchWindow {
  HWND hwnd = nullptr;
  long handled = 0;  // kTrafficMessage messages that reached the window procedure
  Win32MessagePump* pump = nullptr;
};
BenchWindow g_window;

LRESULT CALLBACK bench_window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == kTrafficMessage) {
    ++g_window.handled;
    return 0;
  }
  if (msg == kQuitMessage) {
    if (g_window.pump) g_window.pump->quit();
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

double filetime_ms(const FILETIME& t) {
  return static_cast<double>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) /
         10000.0;
}

double process_cpu_ms() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  return filetime_ms(kernel) + filetime_ms(user);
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

// ---- traffic: a helper process posts to our window ----

int run_traffic_helper(HWND target, int period_ms, HANDLE stop) {
  while (WaitForSingleObject(stop, static_cast<DWORD>(period_ms)) == WAIT_TIMEOUT) {
    if (!PostMessageW(target, kTrafficMessage, 0, 0)) break;
  }
  return 0;
}

class Traffic {
 public:
  Traffic(HWND target, int period_ms) {
    if (period_ms <= 0) return;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    stop_ = CreateEventW(&inherit, TRUE, FALSE, nullptr);
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(exe) + L"\" --traffic-helper " +
                           std::to_wstring(reinterpret_cast<uintptr_t>(target)) + L" " +
                           std::to_wstring(period_ms) + L" " +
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
  ~Traffic() {
    if (stop_) SetEvent(stop_);
    if (helper_.hProcess) {
      WaitForSingleObject(helper_.hProcess, 10000);
      CloseHandle(helper_.hProcess);
    }
    if (stop_) CloseHandle(stop_);
  }
  bool running() const { return helper_.hProcess != nullptr; }

 private:
  HANDLE stop_ = nullptr;
  PROCESS_INFORMATION helper_{};
};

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

double percentile(const std::vector<double>& sorted, double p) {
  const size_t i = static_cast<size_t>(std::ceil(p * sorted.size()));
  return sorted[std::clamp<size_t>(i, 1, sorted.size()) - 1];
}

double share_within_1ms(const std::vector<double>& waits, int ms) {
  const auto n = std::count_if(waits.begin(), waits.end(),
                               [ms](double w) { return w >= ms && w <= ms + 1.0; });
  return static_cast<double>(n) / waits.size();
}

double per_second(double cpu_ms, const Run& run) { return cpu_ms / (run.wall_ms / 1000.0); }

void print_run(const char* name, const Run& run, int ms) {
  std::vector<double> w = run.waits_ms;
  std::sort(w.begin(), w.end());
  std::printf("  %-26s %7.3f %7.3f %7.3f %7.3f %7.3f %7.1f %% %8.1f", name, w.front(),
              percentile(w, 0.5), percentile(w, 0.9), percentile(w, 0.99), w.back(),
              100.0 * share_within_1ms(w, ms), per_second(run.cpu_ms, run));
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
  Traffic traffic(g_window.hwnd, traffic_ms);
  if (traffic_ms > 0 && !traffic.running()) std::printf("  (the traffic helper did not start)\n");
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

// ---- checks of the pump's behaviour ----

int g_failures = 0;

void check(bool ok, const char* what, const std::string& detail = "") {
  std::printf("  %-6s %s%s%s\n", ok ? "ok" : "FAILED", what, detail.empty() ? "" : ": ",
              detail.c_str());
  if (!ok) ++g_failures;
}

std::string ms_text(double ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f ms", ms);
  return text;
}

bool pending(UINT msg) {
  MSG m;
  return PeekMessageW(&m, nullptr, msg, msg, PM_NOREMOVE) != FALSE;
}

void discard_pending() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {}
}

void press(WORD vk) {
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = vk;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof(INPUT));
}

// Waits with delay until done() holds or timeout_ms passes; true when it held.
bool delay_until(Win32Clock& clock, Win32MessagePump& pump, const std::function<bool()>& done,
                 double timeout_ms = 3000) {
  const double end = clock.now_ms() + timeout_ms;
  while (!done()) {
    if (clock.now_ms() > end) return false;
    qzr::delay(clock, pump, 10);
  }
  return true;
}

void check_waits(Win32Clock& clock, Win32MessagePump& pump) {
  discard_pending();
  const HWND window = g_window.hwnd;
  {
    // A message posted by another thread while the wait sleeps ends it.
    double posted_at = 0;
    std::thread poster([&] {
      Sleep(50);
      posted_at = clock.now_ms();
      PostMessageW(window, kTrafficMessage, 0, 0);
    });
    const double start = clock.now_ms();
    pump.wait_message_until(start + 2000);
    const double woke = clock.now_ms();
    poster.join();
    check(woke - start < 1000 && posted_at > 0 && woke >= posted_at,
          "a message posted during the wait ends it", "woke " + ms_text(woke - posted_at) +
                                                          " after the post");
    check(pending(kTrafficMessage), "the wait leaves the message in the queue");
    discard_pending();
  }
  {
    // MWMO_INPUTAVAILABLE: a message that a look at the queue has already seen still counts.
    PostMessageW(window, kTrafficMessage, 0, 0);
    GetQueueStatus(QS_ALLINPUT);
    const double start = clock.now_ms();
    pump.wait_message_until(start + 500);
    check(clock.now_ms() - start < 100, "a message already in the queue ends the wait at once",
          ms_text(clock.now_ms() - start));
    discard_pending();
  }
  {
    // A message sent (not posted) from another thread: the wait ends, the pump delivers it.
    LRESULT answer = 0;
    std::thread sender([&] {
      Sleep(50);
      answer = SendMessageW(window, WM_NULL, 0, 0) + 1;
    });
    const double start = clock.now_ms();
    pump.wait_message_until(start + 2000);
    const double woke = clock.now_ms() - start;
    pump.process_messages();
    sender.join();
    check(woke < 1000 && answer == 1, "a message sent from another thread ends the wait",
          ms_text(woke));
  }
  {
    // Without messages the wait lasts until its deadline and not much longer.
    double worst = 0, shortest = INFINITY;
    for (int i = 0; i < 20; ++i) {
      const double start = clock.now_ms();
      pump.wait_message_until(start + 15);
      worst = std::max(worst, clock.now_ms() - start);
      shortest = std::min(shortest, clock.now_ms() - start);
    }
    check(shortest >= 15 && worst < 65, "a quiet wait ends at its deadline",
          "15 ms waits took " + ms_text(shortest) + " to " + ms_text(worst));
  }
  {
    // A wait that a message ended leaves its timer set; once that has fired unwatched, the
    // next wait must still sleep on its own time, not wake at once and finish in short steps.
    std::thread poster([&] {
      Sleep(5);
      PostMessageW(window, kTrafficMessage, 0, 0);
    });
    pump.wait_message_until(clock.now_ms() + 20);
    poster.join();
    discard_pending();
    Sleep(40);
    const auto before = pump.wait_state();
    const double start = clock.now_ms();
    pump.wait_message_until(start + 20);
    const double took = clock.now_ms() - start;
    const auto after = pump.wait_state();
    const long steps = (after.short_sleeps - before.short_sleeps) + (after.yields - before.yields);
    check(took >= 20 && took < 100 && steps <= 5,
          "a wait after a timer that fired unwatched sleeps on its own time",
          ms_text(took) + ", " + std::to_string(steps) + " short steps");
  }
  {
    // The elapsed test comes first: no wait, no message handled.
    PostMessageW(window, kTrafficMessage, 0, 0);
    const long before = g_window.handled;
    const double start = clock.now_ms();
    qzr::delay(clock, pump, 0);
    qzr::delay(clock, pump, -5);
    check(g_window.handled == before && pending(kTrafficMessage) && clock.now_ms() - start < 100,
          "delay(0) and delay(-5) return at once and handle nothing");
    discard_pending();
  }
  {
    // Every pending message is handled, and the wait still lasts its time.
    for (int i = 0; i < 3; ++i) PostMessageW(window, kTrafficMessage, 0, 0);
    const long before = g_window.handled;
    const double start = clock.now_ms();
    qzr::delay(clock, pump, 30);
    const double took = clock.now_ms() - start;
    check(g_window.handled - before == 3 && took >= 30 && took < 200,
          "delay(30) handles the pending messages and lasts its time", ms_text(took));
  }
}

void check_quit(Win32Clock& clock) {
  discard_pending();
  {
    // WM_QUIT comes after the posted messages; the pump keeps it as its flag.
    Win32MessagePump pump(clock);
    PostMessageW(g_window.hwnd, kTrafficMessage, 0, 0);
    PostQuitMessage(0);
    const long before = g_window.handled;
    pump.process_messages();
    check(pump.quit_requested() && g_window.handled - before == 1,
          "WM_QUIT met while handling messages becomes the quit request");
    const double start = clock.now_ms();
    pump.run_main_loop();  // must return at once: the quit is already known
    check(clock.now_ms() - start < 100, "the main loop then returns at once");
  }
  {
    // quit() from a handler inside the main loop.
    Win32MessagePump pump(clock);
    g_window.pump = &pump;
    PostMessageW(g_window.hwnd, kQuitMessage, 0, 0);
    pump.run_main_loop();
    g_window.pump = nullptr;
    check(pump.quit_requested(), "quit() from a handler ends the main loop");
    discard_pending();  // the WM_QUIT that quit() posted
  }
  {
    // A WM_QUIT that someone else posts to the thread ends the main loop too.
    Win32MessagePump pump(clock);
    const DWORD thread = GetCurrentThreadId();
    std::thread poster([thread] {
      Sleep(50);
      PostThreadMessageW(thread, WM_QUIT, 0, 0);
    });
    pump.run_main_loop();
    poster.join();
    check(pump.quit_requested(), "a WM_QUIT posted by another thread ends the main loop");
  }
}

// The message box test runs inside the box's own modal loop, as a hotkey handler would.
struct BoxTest {
  Win32Clock* clock = nullptr;
  Win32MessagePump* pump = nullptr;
  bool tab_moved_focus = false;
  bool closed_by_enter = false;
};
BoxTest g_box;
constexpr wchar_t kBoxTitle[] = L"delay_bench message box";

BOOL CALLBACK cancel_dialog(HWND window, LPARAM) {
  wchar_t name[8];
  if (GetClassNameW(window, name, 8) == 6 && !std::wcscmp(name, L"#32770")) {
    PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
  }
  return TRUE;
}

LRESULT CALLBACK box_timer_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg != WM_TIMER) return DefWindowProcW(hwnd, msg, wparam, lparam);
  KillTimer(hwnd, wparam);
  Win32Clock& clock = *g_box.clock;
  Win32MessagePump& pump = *g_box.pump;
  HWND box = nullptr;
  delay_until(clock, pump, [&] { return (box = FindWindowW(L"#32770", kBoxTitle)) != nullptr; });
  if (!box) {
    EnumThreadWindows(GetCurrentThreadId(), cancel_dialog, 0);  // never leave the box open
    return 0;
  }
  SetForegroundWindow(box);
  auto focus_text = [] {
    wchar_t text[32] = {};
    GetWindowTextW(GetFocus(), text, 32);
    return std::wstring(text);
  };
  delay_until(clock, pump, [&] { return GetForegroundWindow() == box; });
  const std::wstring first = focus_text();
  press(VK_TAB);
  g_box.tab_moved_focus =
      delay_until(clock, pump, [&] { return !focus_text().empty() && focus_text() != first; });
  press(VK_RETURN);
  g_box.closed_by_enter = delay_until(clock, pump, [&] { return !IsWindowVisible(box); });
  if (IsWindowVisible(box)) PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
  return 0;
}

int g_form_cancels = 0;

LRESULT CALLBACK form_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_COMMAND && LOWORD(wparam) == IDCANCEL) ++g_form_cancels;
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

void check_dialogs(Win32Clock& clock, Win32MessagePump& pump) {
  discard_pending();
  {
    g_box = {&clock, &pump};
    HWND timer_window = create_window(L"QzrBenchBoxTimer", box_timer_proc, 0, 0, L"");
    SetTimer(timer_window, 1, 50, nullptr);
    const int answer = MessageBoxW(nullptr, L"Tab, then Enter", kBoxTitle,
                                   MB_YESNO | MB_SETFOREGROUND);
    DestroyWindow(timer_window);
    check(g_box.tab_moved_focus, "Tab moves the focus in a message box while a delay pumps");
    check(g_box.closed_by_enter && answer == IDNO, "Enter answers the message box there",
          "answer " + std::to_string(answer) + " (No is " + std::to_string(IDNO) + ")");
  }
  {
    // One of our forms: WS_EX_CONTROLPARENT makes the pump hand its keys to the dialog manager.
    g_form_cancels = 0;
    HWND form = create_window(L"QzrBenchForm", form_proc, WS_EX_CONTROLPARENT,
                              WS_OVERLAPPEDWINDOW | WS_VISIBLE, L"delay_bench form");
    const DWORD button = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    HWND one = CreateWindowExW(0, L"BUTTON", L"one", button, 10, 10, 80, 25, form,
                               reinterpret_cast<HMENU>(0x1001), nullptr, nullptr);
    HWND two = CreateWindowExW(0, L"BUTTON", L"two", button, 10, 40, 80, 25, form,
                               reinterpret_cast<HMENU>(0x1002), nullptr, nullptr);
    SetForegroundWindow(form);
    delay_until(clock, pump, [&] { return GetForegroundWindow() == form; });
    SetFocus(one);
    press(VK_TAB);
    check(delay_until(clock, pump, [&] { return GetFocus() == two; }),
          "Tab moves the focus in a WS_EX_CONTROLPARENT form while a delay pumps");
    press(VK_ESCAPE);
    check(delay_until(clock, pump, [&] { return g_form_cancels == 1; }),
          "Esc there reaches the form as IDCANCEL");
    DestroyWindow(form);
  }
}

int run_checks(Win32Clock& clock, Win32MessagePump& pump) {
  std::printf("\nchecks of the pump on this system\n");
  check_waits(clock, pump);
  check_quit(clock);
  check_dialogs(clock, pump);
  std::printf("  %d check(s) failed\n", g_failures);
  return g_failures;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && !std::strcmp(argv[1], "--traffic-helper")) {
    return run_traffic_helper(reinterpret_cast<HWND>(std::strtoull(argv[2], nullptr, 10)),
                              std::atoi(argv[3]),
                              reinterpret_cast<HANDLE>(std::strtoull(argv[4], nullptr, 10)));
  }
  int count = 500, ms = 20, traffic_ms = -1;
  bool measure = true, checks = true;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--count") && i + 1 < argc) {
      count = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--ms") && i + 1 < argc) {
      ms = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--traffic") && i + 1 < argc) {
      traffic_ms = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--no-checks")) {
      checks = false;
    } else if (!std::strcmp(argv[i], "--checks-only")) {
      measure = false;
    } else {
      std::fprintf(stderr, "usage: delay_bench [--count N] [--ms M] [--traffic P] "
                           "[--no-checks] [--checks-only]\n");
      return 2;
    }
  }
  if (count < 1 || ms < 1) return 2;
  Win32Clock clock;
  Win32MessagePump pump(clock);
  g_window.hwnd = create_window(L"QzrDelayBench", bench_window_proc, 0, WS_OVERLAPPEDWINDOW,
                                L"delay_bench");
  const double step = cpu_clock_step_ms();
  std::printf("delay_bench%s: GetProcessTimes moves in steps of %.1f ms here\n",
              on_wine() ? " under Wine" : "", step);
  std::fflush(stdout);
  if (measure) {
    if (traffic_ms >= 0) {
      compare(clock, pump, count, ms, traffic_ms, step);
    } else {
      compare(clock, pump, count, ms, 0, step);
      compare(clock, pump, count, ms, 5, step);
    }
  }
  const int failures = checks ? run_checks(clock, pump) : 0;
  DestroyWindow(g_window.hwnd);
  return failures ? 1 : 0;
}
