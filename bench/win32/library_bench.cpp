// The script library on the real program: jb_rec holds 1,000 and 10,000 scripts of 50 frames;
// the third tab is opened and the time taken until the list view holds every name, and until
// every frame count has filled in, is printed, with the longest wait of a message posted to
// the main window meanwhile (how long the window did not answer while the counts filled in).
//
//   library_bench [--program PATH] [--quick]
// --quick: 1,000 scripts only.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "driver/handled.h"
#include "driver/list_view.h"
#include "driver/qzr_process.h"
#include "driver/script_file.h"
#include "driver/tab_control.h"
#include "measure.h"
#include "platform/win32/wide.h"

namespace {

using Clock = std::chrono::steady_clock;
using qzr::e2e::QzrProcess;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int row_count(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

// Whether every row's 帧数 cell holds text; looked at from the last row, which fills last.
bool counts_filled(HWND list, int rows) {
  const auto all = qzr::e2e::list_view_rows(list, 2);
  if (static_cast<int>(all.size()) != rows) return false;
  return std::all_of(all.begin(), all.end(), [](const auto& r) { return !r[1].empty(); });
}

struct Run {
  int scripts = 0;
  double names_ms = 0, counts_ms = 0, worst_answer_ms = 0;
};

bool measure(int scripts, Run& run) {
  std::vector<qzr::e2e::ProgramFile> files;
  std::vector<qzr::e2e::ScriptFrame> frames;
  for (int i = 0; i < 50; ++i) frames.push_back({i, i, ""});
  const std::string script = qzr::e2e::script_text(frames);
  for (int i = 0; i < scripts; ++i) files.push_back({"jb_rec/script" + std::to_string(i) + ".ini", script});
  const auto started = qzr::bench::start_qzr("library_bench", files);
  if (!started) return false;
  QzrProcess& qzr = *started;
  HWND tabs = qzr.control("PageControl1");
  HWND list = qzr.control("ListView_jb");
  if (!tabs || !list) {
    std::fprintf(stderr, "library_bench: no third tab's library\n");
    return false;
  }
  const auto start = Clock::now();
  if (!qzr::e2e::click_tab(tabs, 2)) return false;
  while (row_count(list) < scripts && ms_since(start) < 60000) Sleep(1);
  run.names_ms = ms_since(start);
  // The counts fill in on the window's timer; each look here is a posted message's round trip.
  while (ms_since(start) < 600000) {
    const auto asked = Clock::now();
    if (!qzr::e2e::posts_handled(qzr)) return false;
    run.worst_answer_ms = std::max(run.worst_answer_ms, ms_since(asked));
    if (counts_filled(list, scripts)) break;
    Sleep(50);
  }
  run.counts_ms = ms_since(start);
  run.scripts = scripts;
  return row_count(list) == scripts;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qzr::bench::arguments_known(argc, argv, {"--program"}, {"--quick"}, "library_bench [--program PATH] [--quick]"))
    return 2;
  if (const char* path = qzr::bench::option_text(argc, argv, "--program"))
    SetEnvironmentVariableW(L"QZR_E2E_PROGRAM", qzr::win32::widen(path).c_str());
  const bool quick = qzr::bench::quick() || qzr::bench::flag(argc, argv, "--quick");
  std::vector<int> sizes = {1000};
  if (!quick) sizes.push_back(10000);
  std::printf("library_bench: jb_rec of N scripts of 50 frames, the third tab opened\n");
  std::printf("  %8s %12s %14s %20s\n", "scripts", "names, ms", "counts, ms", "longest answer, ms");
  for (int n : sizes) {
    Run run;
    if (!measure(n, run)) {
      std::fprintf(stderr, "library_bench: the run of %d scripts failed\n", n);
      return 1;
    }
    std::printf("  %8d %12.0f %14.0f %20.1f\n", run.scripts, run.names_ms, run.counts_ms, run.worst_answer_ms);
  }
  return 0;
}
