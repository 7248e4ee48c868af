// Playback pace with the real QZR.exe: an endless run of a script whose every frame moves the
// pointer to a point of its own inside a window of ours, which logs each pointer move with its
// QueryPerformanceCounter time. The time between the arrivals of consecutive frames is the
// real frame period, set against the wait 40 - 2p ms of track-bar position p; the program's
// CPU time (from /proc) over the run is what the playback costs.
//
//   playback_bench [--seconds=10] [--frames=500]
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "driver/input.h"
#include "driver/settle.h"
#include "driver/target_window.h"
#include "driver/wait_until.h"
#include "measure.h"

namespace {

using namespace std::chrono_literals;
using qzr::e2e::TargetWindow;

constexpr int kColumns = 30, kSpacing = 12;

POINT frame_point(const TargetWindow& target, int i) {
  return target.point(10 + kSpacing * (i % kColumns), 10 + kSpacing * (i / kColumns));
}

std::string script(const TargetWindow& target, int frames) {
  std::string text;
  for (int i = 0; i < frames; ++i) {
    const POINT p = frame_point(target, i);
    text += "[" + std::to_string(i) + "]\r\nx=" + std::to_string(p.x) + "\r\ny=" + std::to_string(p.y) + "\r\n";
  }
  return text + "[all]\r\nvalue=" + std::to_string(frames) + "\r\n";
}

struct Result {
  int position = 0;
  long frames = 0;      // frames seen arriving within the measured seconds
  long missed = 0;      // frames whose move never showed (merged into the next one)
  std::vector<double> periods;  // ms between consecutive frames
  double seconds = 0;
  double cpu_ms = 0;
};

// Walks the move log: a move to the point of the frame after the last one seen is that frame's
// arrival. Moves to other points are Wine reporting a point the pointer already left, or a
// frame whose move was merged into the next one (counted as missed).
void analyse(const TargetWindow& target, int frames, int64_t from, int64_t to, Result& r) {
  std::map<std::pair<long, long>, int> index;
  for (int i = 0; i < frames; ++i) index[qzr::e2e::xy(frame_point(target, i))] = i;
  int last = -1;
  int64_t last_at = 0;
  for (const auto& m : target.moves()) {
    if (m.qpc < from || m.qpc > to) continue;
    auto it = index.find(qzr::e2e::xy(m.at));
    if (it == index.end()) continue;
    const int i = it->second;
    if (last < 0) {
      last = i;
      last_at = m.qpc;
      ++r.frames;
      continue;
    }
    const int step = (i - last + frames) % frames;
    if (step == 0 || step > 3) continue;  // a point left earlier
    if (step == 1) r.periods.push_back(qzr::e2e::qpc_ms(last_at, m.qpc));
    r.missed += step - 1;
    r.frames += step;
    last = i;
    last_at = m.qpc;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const long seconds = qzr::bench::arg(argc, argv, "--seconds", qzr::bench::quick() ? 5 : 10);
  const int frames = static_cast<int>(qzr::bench::arg(argc, argv, "--frames", 500));

  qzr::e2e::TargetOptions options;
  options.bounds = {20, 20, 20 + 20 + kSpacing * kColumns, 20 + 20 + kSpacing * (frames / kColumns + 1)};
  TargetWindow target(options);
  const auto started = qzr::bench::start_qzr(
      "playback_bench", {{"option.ini", "[start]\r\nZ=SHIFT\r\nD=F2\r\n[stop]\r\nZ=CTRL\r\nD=B\r\n"},
                         {"jb_rec.ini", script(target, frames)}});
  if (!started) return 1;
  auto& qzr = *started;
  if (!qzr::e2e::wait_until([] { return !qzr::e2e::hotkey_free(MOD_SHIFT, VK_F2); })) {
    std::printf("QZR holds no Shift+F2\n");
    return 1;
  }
  HWND count = qzr.control("Edit_playt");
  HWND speed = qzr.control("TrackBar_main");
  if (!count || !speed) {
    std::printf("QZR shows no Edit_playt or TrackBar_main\n");
    return 1;
  }
  SendMessageW(count, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"0"));  // endless

  std::vector<Result> results;
  for (int p : {10, 19}) {
    SendMessageW(speed, TBM_SETPOS, TRUE, p);
    if (SendMessageW(speed, TBM_GETPOS, 0, 0) != p) {
      std::printf("the track bar refuses position %d\n", p);
      return 1;
    }
    SetCursorPos(1200, 760);  // away from the target
    target.clear();
    Result r;
    r.position = p;
    qzr::e2e::press_hotkey(MOD_SHIFT, VK_F2);
    if (!qzr::e2e::wait_until([&] { return target.move_count() > 0; }, 10s, 10ms)) {
      std::printf("the playback does not start\n");
      return 1;
    }
    const int64_t from = qzr::e2e::qpc_now();
    const double cpu_from = qzr.cpu_ms();
    Sleep(static_cast<DWORD>(seconds * 1000));
    const double cpu_to = qzr.cpu_ms();
    const int64_t to = qzr::e2e::qpc_now();
    r.seconds = qzr::e2e::qpc_ms(from, to) / 1000;
    r.cpu_ms = cpu_to - cpu_from;
    qzr::e2e::press_hotkey(MOD_CONTROL, 'B');
    // Ended once no move arrives for half a second.
    qzr::e2e::wait_settled([&] { return target.move_count(); }, 500ms);
    analyse(target, frames, from, to, r);
    results.push_back(r);
  }

  std::printf("Playback of a %d-frame script, endless, %ld s per speed, under Wine (QZR.exe)\n\n", frames, seconds);
  std::printf("| p | wait 40-2p ms | frames | missed | median ms | p99 ms | mean ms | median - wait | QZR CPU ms/s |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (auto& r : results) {
    const int wait = 40 - 2 * r.position;
    const auto s = qzr::bench::spread(r.periods);
    std::printf("| %d | %d | %ld | %ld | %.2f | %.2f | %.2f | %+.2f | %.0f |\n", r.position, wait, r.frames, r.missed,
                s.median, s.p99, s.mean, s.median - wait, r.cpu_ms / r.seconds);
  }
  // The goal: at each speed the median period at most the wait + 0.3 ms.
  constexpr double kSlackMs = 0.3;
  std::string value, limit;
  double worst = 0;
  bool met = true;
  for (auto& r : results) {
    const int wait = 40 - 2 * r.position;
    if (r.periods.size() < 10) {
      std::printf("no frame period measured at p = %d: %zu period(s)\n", r.position, r.periods.size());
      return 1;
    }
    const double median = qzr::bench::spread(r.periods).median;
    value += (value.empty() ? "" : ", ") + qzr::bench::format("p=%.0f %.2f ms", r.position, median);
    limit += (limit.empty() ? "" : ", ") + qzr::bench::format("%.2f ms", wait + kSlackMs);
    worst = std::max(worst, median / (wait + kSlackMs));
    met = met && median <= wait + kSlackMs;
  }
  qzr::bench::print_goal("playback_pace", value, limit, worst, met);
  return 0;
}
