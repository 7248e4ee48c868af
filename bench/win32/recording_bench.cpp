// Long recordings with the real QZR.exe: Ctrl+Q, a minute of sampling, Ctrl+W; once with the
// pointer still, once with a click of this process's in every frame (a target window of its own
// under the pointer), so that every frame holds kp and ev. The script holds no time stamps, so
// the pace is read from outside: the number of frames in jb_rec.ini (its last section) and its
// size, looked at every second. The frame rate at the start and at the end of the recording
// shows whether the cost of a frame grows with the file; the program's CPU time (from /proc)
// what the recording costs the machine.
//
//   recording_bench [--seconds=65] [--window=5] [--only=still|clicks]   (65 s: about 3,000 frames)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "driver/input.h"
#include "driver/script_file.h"
#include "driver/target_window.h"
#include "driver/wait_until.h"
#include "measure.h"

namespace {

using namespace std::chrono_literals;

struct Sample {
  double t_ms;  // since the first frame appeared
  long frames;
  size_t bytes;
  double cpu_ms;
};

double now_ms() {
  LARGE_INTEGER t, f;
  QueryPerformanceCounter(&t);
  QueryPerformanceFrequency(&f);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

// Frames written so far: one more than the number of the last frame section.
long frames_in(const std::string& script) {
  size_t at = script.rfind("\n[");
  at = at == std::string::npos ? (script.rfind('[', 0) == 0 ? 0 : std::string::npos) : at + 1;
  if (at == std::string::npos) return 0;
  const long last = std::strtol(script.c_str() + at + 1, nullptr, 10);
  return script.compare(at, 5, "[all]") == 0 ? -1 : last + 1;
}

std::string read_whole(const std::wstring& path) { return qzr::e2e::read_bytes(path).value_or(""); }

// A left click where the pointer is, down and up in one input.
void click() {
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, in, sizeof(INPUT));
}

size_t count_of(const std::string& text, const char* what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// One recording of `seconds`, with a click after every 20 ms wait of this process when
// `clicks`. Prints its table; the median frame period, or a negative number when it measured
// none.
double record(long seconds, long window_s, bool clicks, std::vector<double>& pure_waits) {
  const auto started = qzr::bench::start_qzr("recording_bench");
  if (!started) return -1;
  auto& qzr = *started;
  const std::wstring script = qzr.folder() + L"\\jb_rec.ini";
  if (!qzr::e2e::wait_until([] { return !qzr::e2e::hotkey_free(MOD_CONTROL, 'Q'); })) {
    std::printf("QZR holds no Ctrl+Q\n");
    return -1;
  }
  std::unique_ptr<qzr::e2e::TargetWindow> target;
  if (clicks) target = std::make_unique<qzr::e2e::TargetWindow>(qzr::e2e::TargetOptions{.bounds = {200, 200, 400, 400}});
  SetCursorPos(300, 300);

  qzr::e2e::press_hotkey(MOD_CONTROL, 'Q');
  if (!qzr::e2e::wait_until([&] { return frames_in(read_whole(script)) > 0; }, 10s, 10ms)) {
    std::printf("the recording writes no frame\n");
    return -1;
  }
  const double t0 = now_ms();
  std::vector<Sample> samples{{0, frames_in(read_whole(script)), 0, qzr.cpu_ms()}};
  // Between the looks at the file this process waits with plain 20 ms sleeps: the pure wait,
  // timed beside the recording on the same machine at the same time (without the clicks).
  for (long s = 1; s <= seconds; ++s) {
    while (now_ms() - t0 < s * 1000.0 - 25) {
      const double start = now_ms();
      Sleep(20);
      if (clicks) {
        click();
      } else {
        pure_waits.push_back(now_ms() - start);
      }
    }
    while (now_ms() - t0 < s * 1000.0) Sleep(1);
    const std::string bytes = read_whole(script);
    samples.push_back({now_ms() - t0, frames_in(bytes), bytes.size(), qzr.cpu_ms()});
  }
  qzr::e2e::press_hotkey(MOD_CONTROL, 'W');
  std::string final_bytes;
  qzr::e2e::wait_until([&] { return frames_in(final_bytes = read_whole(script)) == -1; }, 20s, 10ms);
  const size_t all = final_bytes.rfind("value=");
  const long total = all == std::string::npos ? -1 : std::atol(final_bytes.c_str() + all + 6);

  std::printf("Recording for %ld s under Wine (QZR.exe, delay 20 ms per frame), %s\n\n", seconds,
              clicks ? "a click in every frame" : "the pointer still");
  std::printf("| from s | to s | frames | frames/s | ms per frame | file KB at end | QZR CPU %% |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|\n");
  auto row = [&](const Sample& a, const Sample& b) {
    const double frames = static_cast<double>(b.frames - a.frames);
    const double ms = b.t_ms - a.t_ms;
    std::printf("| %.0f | %.0f | %.0f | %.1f | %.2f | %.0f | %.1f |\n", a.t_ms / 1000, b.t_ms / 1000, frames,
                frames * 1000 / ms, ms / frames, static_cast<double>(b.bytes) / 1024,
                100.0 * (b.cpu_ms - a.cpu_ms) / ms);
  };
  for (size_t i = 0; i + window_s < samples.size(); i += window_s) row(samples[i], samples[i + window_s]);

  const size_t first_end = std::min<size_t>(10, samples.size() - 1);
  const size_t last_begin = samples.size() - 1 - first_end;
  auto fps = [&](size_t a, size_t b) {
    return static_cast<double>(samples[b].frames - samples[a].frames) * 1000 /
           (samples[b].t_ms - samples[a].t_ms);
  };
  const double head = fps(0, first_end), tail = fps(last_begin, samples.size() - 1);
  std::printf("\nfirst %zu s: %.1f frames/s (%.2f ms per frame); last %zu s: %.1f frames/s (%.2f ms per frame); "
              "end / start %.2fx\n",
              first_end, head, 1000 / head, first_end, tail, 1000 / tail, tail / head);
  std::printf("frames in the file: %ld (\"all\" value %ld), %.0f KB; QZR CPU over the recording: %.0f ms "
              "(%.1f %% of one core)\n",
              samples.back().frames, total, static_cast<double>(final_bytes.size()) / 1024,
              samples.back().cpu_ms - samples.front().cpu_ms,
              100.0 * (samples.back().cpu_ms - samples.front().cpu_ms) / samples.back().t_ms);
  if (clicks)
    std::printf("clicks the target window got: %zu; frames with kp: %zu, with ev: %zu\n", target->button_count() / 2,
                count_of(final_bytes, "\nkp="), count_of(final_bytes, "\nev="));

  // The frame period second by second; its median is the goal's figure.
  std::vector<double> periods;
  for (size_t i = 1; i < samples.size(); ++i)
    if (samples[i].frames > samples[i - 1].frames)
      periods.push_back((samples[i].t_ms - samples[i - 1].t_ms) / static_cast<double>(samples[i].frames - samples[i - 1].frames));
  if (periods.size() < 2) {
    std::printf("no frame period measured: the recording wrote %ld frame(s)\n", samples.back().frames);
    return -1;
  }
  const auto period = qzr::bench::spread(periods);
  std::printf("frame period, median of %zu one-second windows: %.2f ms (p99 %.2f)\n\n", periods.size(),
              period.median, period.p99);
  return period.median;
}

}  // namespace

int main(int argc, char** argv) {
  const long seconds = qzr::bench::arg(argc, argv, "--seconds", qzr::bench::quick() ? 20 : 65);
  const long window_s = qzr::bench::arg(argc, argv, "--window", 5);
  const char* only = qzr::bench::option_text(argc, argv, "--only");
  const bool still = !only || std::strcmp(only, "clicks") != 0;
  const bool clicks = !only || std::strcmp(only, "still") != 0;
  std::vector<double> pure_waits;
  const double still_ms = still ? record(seconds, window_s, false, pure_waits) : 0;
  const double clicks_ms = clicks ? record(seconds, window_s, true, pure_waits) : 0;
  if (still_ms < 0 || clicks_ms < 0) return 1;
  const auto pure = qzr::bench::spread(pure_waits);
  if (still) std::printf("the pure wait beside the still recording, Sleep(20) in this process: median %.2f ms (p99 %.2f)\n", pure.median, pure.p99);
  constexpr double kLimitMs = 20 + 1;
  const double worst = std::max(still_ms, clicks_ms);
  std::string value = qzr::bench::format("%.2f ms a frame over %.0f s", still ? still_ms : clicks_ms, static_cast<double>(seconds));
  if (still && clicks) value += qzr::bench::format(", %.2f with a click in every frame", clicks_ms);
  if (still) value += qzr::bench::format(" (pure 20 ms wait beside it %.2f ms)", pure.median);
  qzr::bench::print_goal("recording_pace", value, qzr::bench::format("%.0f ms", kLimitMs), worst / kLimitMs,
                         worst <= kLimitMs);
  return 0;
}
