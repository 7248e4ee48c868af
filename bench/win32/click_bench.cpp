// The auto-clicker's timing, end to end: the real QZR.exe, started from a temporary copy, clicks
// a window of ours with its start and stop hotkeys (F9, F10). For each interval, set in E_delay
// with the unit "毫秒", the time between consecutive left-button downs as the window receives
// them (median, p99, their error against the interval, share within 0.5 ms), the sustained click
// rate, and the program's CPU time per second; then its CPU time over a 10-second run at 1000 ms
// beside 10 seconds of it idle.
//
// Side by side, in the same run and measured the same way: a polling click loop in a helper
// process of ours (SendInput down and up, then GetTickCount, handle the messages, Sleep(1) until
// the interval has passed).
//
//   click_bench [--program PATH] [--quick]
//
// PATH: the QZR.exe to copy (default: the one beside this executable). --quick: fewer clicks
// and 3-second CPU stretches, for a look at the figures, not for quoting them.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driver/target_window.h"
#include "measure.h"
#include "platform/win32/control_id.h"

namespace {

namespace fs = std::filesystem;
using qzr::e2e::qpc_ms;
using qzr::e2e::qpc_now;
using qzr::e2e::TargetEvent;
using qzr::e2e::TargetWindow;
using Clock = std::chrono::steady_clock;

// ---- waiting ----

template <typename Cond>
bool wait_for(Cond cond, double timeout_ms, DWORD look_ms = 5) {
  const auto end = Clock::now() + std::chrono::microseconds(static_cast<int64_t>(timeout_ms * 1000));
  while (!cond()) {
    if (Clock::now() >= end) return cond();
    Sleep(look_ms);
  }
  return true;
}

// ---- the program's process and windows ----

struct Found {
  DWORD pid;
  const wchar_t* cls;
  HWND window;
};

BOOL CALLBACK find_top_level(HWND w, LPARAM param) {
  auto& f = *reinterpret_cast<Found*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  wchar_t cls[64] = {};
  GetClassNameW(w, cls, 64);
  if ((f.pid == 0 || pid == f.pid) && std::wcscmp(cls, f.cls) == 0 && IsWindowVisible(w)) {
    f.window = w;
    return FALSE;
  }
  return TRUE;
}

HWND top_level(DWORD pid, const wchar_t* cls) {
  Found f{pid, cls, nullptr};
  EnumWindows(find_top_level, reinterpret_cast<LPARAM>(&f));
  return f.window;
}

struct ControlQuery {
  int id;
  HWND found;
};

BOOL CALLBACK match_control(HWND w, LPARAM param) {
  auto& q = *reinterpret_cast<ControlQuery*>(param);
  if (GetDlgCtrlID(w) != q.id) return TRUE;
  q.found = w;
  return FALSE;
}

HWND control(HWND root, const char* name) {
  ControlQuery q{qzr::win32::control_id_for(name), nullptr};
  EnumChildWindows(root, match_control, reinterpret_cast<LPARAM>(&q));
  return q.found;
}

double filetime_ms(const FILETIME& t) {
  return static_cast<double>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) /
         10000.0;
}

using qzr::bench::LinuxProcess;

class Program {
 public:
  explicit Program(const fs::path& built) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_name_ = "qzr-click-bench-" + std::to_string(GetCurrentProcessId());
    folder_ = fs::path(temp) / folder_name_;
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    fs::copy_file(built, folder_ / L"QZR.exe");
    for (const wchar_t* library : {L"KH.DLL", L"MH.DLL"})
      if (fs::exists(built.parent_path() / library)) fs::copy_file(built.parent_path() / library, folder_ / library);
    std::ofstream(folder_ / L"option.ini", std::ios::binary) << "[ma]\r\na=F9\r\n[mo]\r\na=F10\r\n";

    if (top_level(0, L"TForm_mainb")) throw std::runtime_error("another QZR main window is open");
    std::wstring command = L"\"" + (folder_ / L"QZR.exe").wstring() + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder_.wstring().c_str(), &si, &pi))
      throw std::runtime_error("cannot start " + (folder_ / "QZR.exe").string());
    CloseHandle(pi.hThread);
    process_ = pi.hProcess;
    pid_ = pi.dwProcessId;
    if (!wait_for([&] { return (main_ = top_level(pid_, L"TForm_mainb")) != nullptr; }, 20000, 20))
      throw std::runtime_error("the main window did not appear");
    linux_ = LinuxProcess::find({folder_name_, "qzr.exe"});
  }

  ~Program() {
    if (process_) {
      PostMessageW(main_, WM_CLOSE, 0, 0);
      // The exit question: Yes.
      HWND box = nullptr;
      if (wait_for([&] { return (box = top_level(pid_, L"#32770")) != nullptr; }, 5000, 20))
        PostMessageW(GetDlgItem(box, IDYES), BM_CLICK, 0, 0);
      if (WaitForSingleObject(process_, 10000) != WAIT_OBJECT_0) TerminateProcess(process_, 1);
      CloseHandle(process_);
    }
    std::error_code error;
    wait_for([&] { return fs::remove_all(folder_, error) != static_cast<std::uintmax_t>(-1); }, 5000, 50);
  }

  HWND control(const char* name) const { return ::control(main_, name); }
  // User + kernel time (GetProcessTimes), ms.
  double cpu_ms() const {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process_, &created, &exited, &kernel, &user)) return -1;
    return filetime_ms(kernel) + filetime_ms(user);
  }
  double linux_cpu_ms() const { return linux_.cpu_ms(); }
  size_t linux_threads() const { return linux_.threads(); }

 private:
  fs::path folder_;
  std::string folder_name_;
  HANDLE process_ = nullptr;
  DWORD pid_ = 0;
  HWND main_ = nullptr;
  LinuxProcess linux_;
};

// ---- input ----

void press_key(WORD vk) {
  INPUT in[2]{};
  for (auto& e : in) {
    e.type = INPUT_KEYBOARD;
    e.ki.wVk = vk;
    e.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  }
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof(INPUT));
}

void inject_move(POINT to) {
  const long w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  in.mi.dx = (to.x * 65536 + w - 1) / w;  // rounded up: the system rounds down to the pixel
  in.mi.dy = (to.y * 65536 + h - 1) / h;
  SendInput(1, &in, sizeof in);
}

void right_click() {
  INPUT in[2]{};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
  SendInput(2, in, sizeof(INPUT));
}

bool cursor_at(POINT to) {
  POINT p{};
  GetCursorPos(&p);
  return p.x == to.x && p.y == to.y;
}

// True once cond has held without a break for duration_ms.
template <typename Cond>
bool holds_for(Cond cond, double duration_ms, double timeout_ms = 2000) {
  const auto end = Clock::now() + std::chrono::microseconds(static_cast<int64_t>(timeout_ms * 1000));
  auto since = Clock::now();
  bool held = false;
  while (Clock::now() < end) {
    if (!cond()) {
      held = false;
    } else if (!held) {
      held = true;
      since = Clock::now();
    } else if (std::chrono::duration<double, std::milli>(Clock::now() - since).count() >= duration_ms) {
      return true;
    }
    Sleep(5);
  }
  return false;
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
    if (!holds_for([&] { return cursor_at(to); }, 150)) continue;
    const size_t before = target.button_count();
    right_click();
    if (!wait_for([&] { return target.button_count() >= before + 2; }, 2000)) continue;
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

// ---- the clickers under measurement ----

class Clicker {
 public:
  virtual ~Clicker() = default;
  virtual bool prepare(int interval_ms) = 0;
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual double cpu_ms() const = 0;        // GetProcessTimes, user + kernel
  virtual double linux_cpu_ms() const = 0;  // Linux's count, or -1
};

class QzrClicker : public Clicker {
 public:
  explicit QzrClicker(const Program& qzr) : qzr_(qzr) {}
  bool prepare(int interval_ms) override {
    HWND edit = qzr_.control("E_delay");
    HWND unit = qzr_.control("CB_s");
    if (!edit || !unit) return false;
    const std::wstring text = std::to_wstring(interval_ms);
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(unit, CB_SETCURSEL, 0, 0);  // "毫秒"
    return true;
  }
  void start() override { press_key(VK_F9); }
  void stop() override { press_key(VK_F10); }
  double cpu_ms() const override { return qzr_.cpu_ms(); }
  double linux_cpu_ms() const override { return qzr_.linux_cpu_ms(); }

 private:
  const Program& qzr_;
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
    wait_for([&] { return (linux_ = LinuxProcess::find({narrow_tag, "--reference"})).found(); }, 10000, 20);
    return true;
  }
  void start() override { SetEvent(start_); }
  void stop() override { SetEvent(stop_); }
  double cpu_ms() const override {
    FILETIME created, exited, kernel, user;
    if (!process_ || !GetProcessTimes(process_, &created, &exited, &kernel, &user)) return -1;
    return filetime_ms(kernel) + filetime_ms(user);
  }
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
  if (!wait_for([&] { return !left_downs(target).empty(); }, 5000, 2)) {
    clicker.stop();
    return run;
  }
  if (clicks > 0)
    wait_for([&] { return left_downs(target).size() >= clicks; }, 120000, 2);
  else
    wait_for([&] { return qpc_ms(start, qpc_now()) >= duration_ms; }, duration_ms + 1000, 2);
  clicker.stop();
  const int64_t stop = qpc_now();
  const double cpu1 = clicker.cpu_ms(), linux1 = clicker.linux_cpu_ms();
  // Stopped: no new downs for 300 ms (or for two intervals).
  const double quiet_ms = std::max(300.0, 2.0 * interval_ms);
  size_t last = left_downs(target).size();
  auto since = Clock::now();
  while (std::chrono::duration<double, std::milli>(Clock::now() - since).count() < quiet_ms) {
    Sleep(10);
    const size_t now = left_downs(target).size();
    if (now != last) {
      last = now;
      since = Clock::now();
    }
  }
  std::vector<int64_t> downs = left_downs(target);
  // Only the clicks before the stop count; the last few may have been on their way.
  while (!downs.empty() && downs.back() > stop) downs.pop_back();
  run.wall_ms = qpc_ms(start, stop);
  if (cpu0 >= 0 && cpu1 >= 0) run.cpu_ms = cpu1 - cpu0;
  if (linux0 >= 0 && linux1 >= 0) run.linux_cpu_ms = linux1 - linux0;
  if (!downs.empty()) run.first_click_ms = qpc_ms(start, downs.front());
  for (size_t i = 1; i < downs.size(); ++i) run.gaps_ms.push_back(qpc_ms(downs[i - 1], downs[i]));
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
    const bool landed = wait_for([&] { return !left_downs(target).empty(); }, 3000, 5);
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

double quantile(std::vector<double> v, double q) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  const size_t i = static_cast<size_t>(std::ceil(q * static_cast<double>(v.size()))) - (q > 0 ? 1 : 0);
  return v[std::min(i, v.size() - 1)];
}

double median(std::vector<double> v) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void print_run(const char* who, const Run& r) {
  const auto& g = r.gaps_ms;
  const double med = median(g), p99 = quantile(g, 0.99);
  size_t within = 0;
  for (double x : g) within += std::fabs(x - r.interval_ms) <= 0.5;
  const double per_s = r.wall_ms > 0 ? 1000.0 / r.wall_ms : 0;
  std::printf("  %-9s %5d ms %6zu %8.3f %8.3f %8.3f %8.3f %+8.3f %+8.3f %6.1f %% %8.1f %7.1f %8.1f %8.1f\n",
              who, r.interval_ms, g.size(), quantile(g, 0), med, p99, quantile(g, 1), med - r.interval_ms,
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
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  fs::path program = fs::path(self).parent_path() / L"QZR.exe";
  bool quick = qzr::bench::quick();
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--program") && i + 1 < argc) {
      program = fs::path(argv[++i]);
    } else if (!std::strcmp(argv[i], "--quick")) {
      quick = true;
    } else {
      std::fprintf(stderr, "usage: click_bench [--program PATH] [--quick]\n");
      return 2;
    }
  }
  if (!fs::exists(program)) {
    std::fprintf(stderr, "program not found: %s\n", program.string().c_str());
    return 2;
  }
  const double stretch_ms = quick ? 3000 : 10000;

  try {
    TargetWindow target;
    Program qzr(program);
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
                program.string().c_str(), qzr.linux_threads());
    std::printf("\nintervals between consecutive left-button downs at the window, ms; rate: downs per "
                "second;\nfirst: start to first down, ms; CPU: ms per second, GetProcessTimes and Linux's count\n");
    std::printf("  %-9s %8s %6s %8s %8s %8s %8s %8s %8s %8s %8s %7s %8s %8s\n", "clicker", "interval",
                "gaps", "min", "median", "p99", "max", "med-req", "p99-req", "in 0.5ms", "rate/s", "first",
                "CPU", "CPU lx");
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
    const double idle0 = qzr.cpu_ms(), idle_linux0 = qzr.linux_cpu_ms();
    const int64_t idle_start = qpc_now();
    Sleep(static_cast<DWORD>(stretch_ms + 500));
    const double idle_wall = qpc_ms(idle_start, qpc_now());
    const Run idle{1000, {}, -1, idle_wall, qzr.cpu_ms() - idle0, qzr.linux_cpu_ms() - idle_linux0, 0};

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
    constexpr double kMinRate = 950, kMaxErrorMs = 0.1;
    double rate = 0, worst_error = 0;
    std::string errors;
    for (const Run& r : runs_ours) {
      if (r.interval_ms == 1) rate = r.rate;
      if (r.interval_ms < 10) continue;
      const double error = median(r.gaps_ms) - r.interval_ms;
      worst_error = std::max(worst_error, std::fabs(error));
      char text[48];
      std::snprintf(text, sizeof text, "%s%+.3f ms at %d", errors.empty() ? "" : ", ", error, r.interval_ms);
      errors += text;
    }
    const double ratio = std::max(rate > 0 ? kMinRate / rate : INFINITY, worst_error / kMaxErrorMs);
    char value[200];
    std::snprintf(value, sizeof value, "%.0f clicks/s at 1 ms, median error %s", rate, errors.c_str());
    qzr::bench::print_goal("clicker", value, "950 clicks/s, 0.1 ms", ratio, rate >= kMinRate && worst_error <= kMaxErrorMs);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "click_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
