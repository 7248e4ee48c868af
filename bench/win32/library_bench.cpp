// The script library on the real program: jb_rec holds 1,000 and 10,000 scripts of 50 frames;
// the third tab is opened and the time taken until the list view holds every name, and until
// every frame count has filled in, is printed, with the longest wait of a message posted to
// the main window meanwhile (how long the window did not answer while the counts filled in),
// and the goal lines library_answer and library_counts (at 10,000 scripts; 1,000 with --quick).
//
//   library_bench [--program PATH] [--quick]
// --quick: 1,000 scripts only.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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

// Whether every row's 帧数 cell holds text. Every look is a message the window must answer, and
// reading all rows takes its thread about as long as the filling itself: every 250th row and the
// last are looked at first, and all rows only once those are filled.
bool counts_filled(HWND list, int rows) {
  std::vector<int> sample;
  for (int r = 0; r < rows; r += 250) sample.push_back(r);
  sample.push_back(rows - 1);
  const auto filled = [](const std::vector<std::string>& cells) {
    return std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return !c.empty(); });
  };
  const auto some = qzr::e2e::list_view_cells(list, sample, 1);
  if (!some || !filled(*some)) return false;
  std::vector<int> all(static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r) all[static_cast<size_t>(r)] = r;
  const auto every = qzr::e2e::list_view_cells(list, all, 1);
  return every && filled(*every);
}

// The interval field's left margin, or -1 when the window does not answer.
int left_margin(HWND edit) {
  DWORD_PTR margins = 0;
  if (!SendMessageTimeoutW(edit, EM_GETMARGINS, 0, 0, SMTO_ABORTIFHUNG, 10000, &margins)) return -1;
  return LOWORD(margins);
}

// How long the window takes to handle a message posted to it now: a marker (the interval field's
// left margin, set to another value), looked for every millisecond, and again for the margin set
// back; the longer of the two. The end-to-end driver's posts_handled looks every 20 ms, which
// would add up to 20 ms to each. -1 when the window does not answer within 10 s.
double answer_ms(HWND edit) {
  const int before = left_margin(edit);
  if (before < 0) return -1;
  double longest = 0;
  for (const int margin : {before == 0 ? 1 : before - 1, before}) {
    const auto asked = Clock::now();
    if (!PostMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN, MAKELPARAM(margin, 0))) return -1;
    for (int seen = left_margin(edit); seen != margin; seen = left_margin(edit)) {
      if (seen < 0 || ms_since(asked) > 10000) return -1;
      Sleep(1);
    }
    longest = std::max(longest, ms_since(asked));
  }
  return longest;
}

struct Answer {
  double at_ms, took_ms;  // since the tab was clicked; how long the window took to answer
};

struct Run {
  int scripts = 0;
  double names_ms = 0, counts_ms = 0;
  std::vector<Answer> answers;
  double worst_answer_ms() const {
    double worst = 0;
    for (const Answer& a : answers) worst = std::max(worst, a.took_ms);
    return worst;
  }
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
  HWND edit = qzr.control("E_delay");
  if (!tabs || !list || !edit) {
    std::fprintf(stderr, "library_bench: no third tab's library\n");
    return false;
  }
  const auto start = Clock::now();
  if (!qzr::e2e::click_tab(tabs, 2)) return false;
  while (row_count(list) < scripts && ms_since(start) < 60000) Sleep(1);
  run.names_ms = ms_since(start);
  // The counts fill in on the window's timer. A message is posted to the window every 10 ms
  // and the time until it is handled is kept; the last row is looked at every 100 ms.
  double looked_ms = -INFINITY;
  while (ms_since(start) < 600000) {
    const double asked = ms_since(start);
    const double took = answer_ms(edit);
    if (took < 0) return false;
    run.answers.push_back({asked, took});
    if (ms_since(start) - looked_ms >= 100) {
      looked_ms = ms_since(start);
      if (counts_filled(list, scripts)) break;
    }
    Sleep(10);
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
  std::printf("library_bench: jb_rec of N scripts of 50 frames, the third tab opened; a message posted every 10 ms\n");
  std::printf("  %8s %12s %14s %20s %10s\n", "scripts", "names, ms", "counts, ms", "longest answer, ms", "answers");
  Run goal_run;
  for (int n : sizes) {
    Run run;
    if (!measure(n, run)) {
      std::fprintf(stderr, "library_bench: the run of %d scripts failed\n", n);
      return 1;
    }
    std::printf("  %8d %12.0f %14.0f %20.1f %10zu\n", run.scripts, run.names_ms, run.counts_ms,
                run.worst_answer_ms(), run.answers.size());
    // Where the longest waits fell, to tell what held the window up.
    std::vector<Answer> longest = run.answers;
    std::sort(longest.begin(), longest.end(), [](const Answer& a, const Answer& b) { return a.took_ms > b.took_ms; });
    longest.resize(std::min<size_t>(longest.size(), 8));
    std::printf("    longest answers (at ms after the click: ms):");
    for (const Answer& a : longest) std::printf(" %.0f: %.1f", a.at_ms, a.took_ms);
    std::printf("\n");
    goal_run = run;
  }
  // The goals at 10,000 scripts: the window answers within 50 ms while the counts fill in, and
  // every count is in within 10 s of the click. A QUICK run (1,000 scripts) holds the same
  // answer and 2 s: the program's first listing and reads weigh more in a short run.
  const double counts_limit_ms = goal_run.scripts >= 10000 ? 10000 : 2000;
  constexpr double kAnswerLimitMs = 50;
  const double worst = goal_run.worst_answer_ms();
  const double fill_ms = goal_run.counts_ms;
  qzr::bench::print_goal("library_answer",
                         qzr::bench::format("longest answer %.1f ms while %.0f frame counts filled in", worst,
                                            goal_run.scripts),
                         qzr::bench::format("%.0f ms", kAnswerLimitMs), worst / kAnswerLimitMs, worst <= kAnswerLimitMs);
  qzr::bench::print_goal("library_counts",
                         qzr::bench::format("every frame count in %.0f ms after the click on the tab (%.0f scripts)", fill_ms,
                                            goal_run.scripts),
                         qzr::bench::format("%.0f ms", counts_limit_ms), fill_ms / counts_limit_ms,
                         fill_ms <= counts_limit_ms);
  return 0;
}
