// The recorder's write cost per frame as the scratch script grows: the real recorder, the real
// INI engine and real files, on the headless backend's virtual clock (so only the writes and
// the loop's own work take wall time).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "platform/headless/headless_platform.h"

using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::stoi(argv[1]) : 100000;
  const int window = 200;
  std::string folder = (std::filesystem::temp_directory_path() / "qzr-recorder-bench").string();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);

  qzr::headless::HeadlessPlatform platform(folder + "/QZR.exe");
  qzr::TForm_mainb main(platform);
  main.FormShow();

  // Wall time when the clock reaches frame k's sampling time (k = 1 .. frames).
  const std::vector<int> marks = {1000, 1000 + window, 10000, 10000 + window, frames - window, frames};
  std::vector<Clock::time_point> at(marks.size());
  for (size_t m = 0; m < marks.size(); ++m) {
    // Just after frame marks[m] - 1 was written (its wait ends at 20 * marks[m]).
    platform.at(20.0 * marks[m] + 1, [&at, m] { at[m] = Clock::now(); });
  }
  // A click in every frame, as a busy recording has: kp is written and replaced, and ev holds
  // both events with their points ("Ld640,400 Lu643,400").
  for (int k = 0; k < frames; ++k) {
    const qzr::Point at{640 + k % 7, 400};
    platform.at(20.0 * k + 5, [&platform, at] { platform.library_mouse_event(qzr::kMouseLeftDown, at); });
    platform.at(20.0 * k + 9, [&platform, at] { platform.library_mouse_event(qzr::kMouseLeftUp, at); });
  }
  platform.at(20.0 * frames + 10, [&platform] { platform.press_hotkey(qzr::kModControl, 'W'); });
  const auto begin = Clock::now();
  platform.press_hotkey(qzr::kModControl, 'Q');
  const double total = std::chrono::duration<double>(Clock::now() - begin).count();

  auto per_frame_us = [&](size_t a, size_t b) {
    return std::chrono::duration<double, std::micro>(at[b] - at[a]).count() / (marks[b] - marks[a]);
  };
  const double at_1k = per_frame_us(0, 1), at_10k = per_frame_us(2, 3), at_end = per_frame_us(4, 5);
  std::printf("recorder, headless clock, real files: %d frames in %.2f s (%.1f MB)\n", frames, total,
              std::filesystem::file_size(folder + "/jb_rec.ini") / 1e6);
  std::printf("  per frame (kp twice, ev of two, x, y) at frame %6d: %8.2f us\n", marks[0], at_1k);
  std::printf("  per frame (kp twice, ev of two, x, y) at frame %6d: %8.2f us\n", marks[2], at_10k);
  std::printf("  per frame (kp twice, ev of two, x, y) at frame %6d: %8.2f us\n", marks[4], at_end);
  std::printf("  ratio last / first: %.2f\n", at_end / at_1k);
  std::filesystem::remove_all(folder);
  return 0;
}
