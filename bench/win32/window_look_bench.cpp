// What the recorder's look at a frame's window costs under Wine, and the frame period of a
// recording over another program's window with the real QZR.exe.
//
// The look (script/frame_window.h over the real desktop) every frame asks for the window under
// the point and its rectangle; when another window comes it names it (executable, class,
// title, DPI) for wn. Timed here per frame with the point going between two windows of other
// processes (notepad) every 200th frame (4 s of a recording): the p99 of every frame is the
// goal's figure; the frames that named a window are shown apart, with the naming look of a
// desktop that keeps nothing, which asks the process for its executable every time. One round
// trip to Wine's server (GetWindowRect of another process's window), timed in the same run,
// shows how loaded the machine is.
//
//   window_look_bench [--frames=5000] [--seconds=30]
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver/input.h"
#include "driver/script_file.h"
#include "driver/wait_until.h"
#include "measure.h"
#include "platform/win32/desktop.h"
#include "script/frame_window.h"

namespace {

using namespace std::chrono_literals;

double now_ms() {
  LARGE_INTEGER t, f;
  QueryPerformanceCounter(&t);
  QueryPerformanceFrequency(&f);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

// A notepad of its own, placed; ended with the object.
class Notepad {
 public:
  explicit Notepad(RECT at) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    wchar_t command[] = L"notepad.exe";
    if (!CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info_)) return;
    qzr::e2e::wait_until([&] {
      window_ = nullptr;
      EnumWindows(take_own, reinterpret_cast<LPARAM>(this));
      return window_ != nullptr;
    }, 20s);
    if (window_) SetWindowPos(window_, nullptr, at.left, at.top, at.right - at.left, at.bottom - at.top, SWP_NOZORDER);
  }
  ~Notepad() {
    if (!info_.hProcess) return;
    TerminateProcess(info_.hProcess, 0);
    WaitForSingleObject(info_.hProcess, 5000);
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
  }
  HWND window() const { return window_; }

 private:
  static BOOL CALLBACK take_own(HWND w, LPARAM self) {
    auto* n = reinterpret_cast<Notepad*>(self);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == n->info_.dwProcessId && IsWindowVisible(w) && !GetWindow(w, GW_OWNER)) n->window_ = w;
    return TRUE;
  }
  PROCESS_INFORMATION info_{};
  HWND window_ = nullptr;
};

long frames_in(const std::string& script) {
  size_t at = script.rfind("\n[");
  if (at == std::string::npos) return 0;
  if (script.compare(at + 1, 5, "[all]") == 0) return -1;
  return std::strtol(script.c_str() + at + 2, nullptr, 10) + 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qzr::bench::arguments_known(argc, argv, {"--frames", "--seconds"}, {},
                                   "window_look_bench [--frames=5000] [--seconds=30]"))
    return 2;
  const long frames = qzr::bench::arg(argc, argv, "--frames", qzr::bench::quick() ? 2000 : 5000);
  const long seconds = qzr::bench::arg(argc, argv, "--seconds", qzr::bench::quick() ? 10 : 30);
  Notepad left({20, 20, 420, 320}), right({440, 20, 840, 320});
  if (!left.window() || !right.window()) {
    std::printf("no notepad window to look at\n");
    return 1;
  }
  const POINT points[2] = {{200, 150}, {600, 150}};

  // The look a frame, as the recorder takes it.
  qzr::win32::Win32Desktop desktop;
  qzr::FrameWindows look(desktop);
  look.start();
  std::vector<double> per_frame, naming, naming_fresh, round_trip;
  for (long i = 0; i < frames; ++i) {
    const POINT p = points[(i / 200) % 2];
    const double t = now_ms();
    const bool names = look.take_frame({p.x, p.y}).has_value();
    const double ms = now_ms() - t;
    per_frame.push_back(ms);
    if (names) naming.push_back(ms);
    RECT r;
    const double r0 = now_ms();
    GetWindowRect(left.window(), &r);
    round_trip.push_back(now_ms() - r0);
  }
  // A desktop that keeps nothing: the executable asked every time.
  for (long i = 0; i < frames / 10; ++i) {
    qzr::win32::Win32Desktop fresh;
    qzr::FrameWindows fresh_look(fresh);
    fresh_look.start();
    const double t = now_ms();
    fresh_look.take_frame({points[i % 2].x, points[i % 2].y});
    naming_fresh.push_back(now_ms() - t);
  }
  const auto frame = qzr::bench::spread(per_frame), named = qzr::bench::spread(naming),
             fresh = qzr::bench::spread(naming_fresh), trip = qzr::bench::spread(round_trip);
  std::printf("The recorder's look at a frame's window under Wine, %ld frames, another window every 200th (%zu named)\n\n",
              frames, naming.size());
  std::printf("| look | median ms | p90 ms | p99 ms | max ms |\n|---|---:|---:|---:|---:|\n");
  auto row = [](const char* what, const qzr::bench::Spread& s) {
    std::printf("| %s | %.3f | %.3f | %.3f | %.3f |\n", what, s.median, s.p90, s.p99, s.max);
  };
  row("every frame", frame);
  row("a frame that names a window (executable and class kept per window)", named);
  row("naming a window, nothing kept (the executable asked each time)", fresh);
  row("one round trip to the server (GetWindowRect), for the load", trip);
  std::printf("\n");
  constexpr double kLookLimitMs = 0.2;
  qzr::bench::print_goal("window_look",
                         qzr::bench::format("p99 %.3f ms a frame (median %.3f; a round trip %.3f)", frame.p99, frame.median,
                                            trip.median),
                         "0.2 ms", frame.p99 / kLookLimitMs, frame.p99 <= kLookLimitMs);

  // The frame period of a real recording with the pointer over another program's window.
  const auto started = qzr::bench::start_qzr("window_look_bench");
  if (!started) return 1;
  auto& qzr = *started;
  const std::wstring script = qzr.folder() + L"\\jb_rec.ini";
  SetCursorPos(points[0].x, points[0].y);
  qzr::e2e::press_hotkey(MOD_CONTROL, 'Q');
  auto read = [&] { return qzr::e2e::read_bytes(script).value_or(""); };
  if (!qzr::e2e::wait_until([&] { return frames_in(read()) > 0; }, 10s, 5ms)) {
    std::printf("the recording writes no frame\n");
    return 1;
  }
  const double t0 = now_ms();
  const long first = frames_in(read());
  // The pointer goes between the two windows every second: a wn in those frames.
  for (long s = 1; s <= seconds; ++s) {
    while (now_ms() - t0 < s * 1000.0) Sleep(5);
    SetCursorPos(points[s % 2].x, points[s % 2].y);
  }
  const long last = frames_in(read());
  const double elapsed = now_ms() - t0;
  qzr::e2e::press_hotkey(MOD_CONTROL, 'W');
  std::string final_bytes;
  qzr::e2e::wait_until([&] { return frames_in(final_bytes = read()) == -1; }, 20s, 10ms);
  size_t with_window = 0;
  for (size_t at = final_bytes.find("\nwn="); at != std::string::npos; at = final_bytes.find("\nwn=", at + 1)) ++with_window;
  if (last <= first) {
    std::printf("the recording wrote no frame in %ld s\n", seconds);
    return 1;
  }
  const double period = elapsed / static_cast<double>(last - first);
  std::printf("recording over notepad's windows for %ld s: %ld frames, %.2f ms a frame; frames with wn: %zu\n\n", seconds,
              last - first, period, with_window);
  constexpr double kPeriodLimitMs = 21;
  qzr::bench::print_goal("window_recording_pace", qzr::bench::format("%.2f ms a frame over %.0f s", period, static_cast<double>(seconds)),
                         "21 ms", period / kPeriodLimitMs, period <= kPeriodLimitMs);
  return 0;
}
