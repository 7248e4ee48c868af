#pragma once
// What the benchmarks share: their command line, the spread of a sample, CPU time, the start of
// the real program and the summary line of a goal. Header only: the benchmarks are one source
// file each; what they drive from outside is the end-to-end driver's.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "driver/linux_process.h"
#include "driver/qzr_process.h"

namespace qzr::bench {

using e2e::LinuxProcess;

// ---- the command line: "--name=V" or "--name V" options, "--name" flags ----

// The text of option `name`, or nullptr.
inline const char* option_text(int argc, char** argv, const char* name) {
  const size_t n = std::strlen(name);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], name, n) != 0) continue;
    if (argv[i][n] == '=') return argv[i] + n + 1;
    if (argv[i][n] == '\0' && i + 1 < argc) return argv[i + 1];
  }
  return nullptr;
}

// The number of option `name`, or the fallback.
inline long arg(int argc, char** argv, const char* name, long fallback) {
  const char* text = option_text(argc, argv, name);
  return text ? std::atol(text) : fallback;
}

inline bool flag(int argc, char** argv, const char* name) {
  for (int i = 1; i < argc; ++i)
    if (!std::strcmp(argv[i], name)) return true;
  return false;
}

// False, with the usage printed, when an argument is none of these options and flags.
inline bool arguments_known(int argc, char** argv, std::initializer_list<const char*> options,
                            std::initializer_list<const char*> flags, const char* usage) {
  for (int i = 1; i < argc; ++i) {
    bool known = false;
    for (const char* f : flags) known = known || !std::strcmp(argv[i], f);
    for (const char* o : options) {
      const size_t n = std::strlen(o);
      if (std::strncmp(argv[i], o, n) != 0) continue;
      if (argv[i][n] == '=') known = true;
      if (argv[i][n] == '\0' && i + 1 < argc) known = true, ++i;
    }
    if (!known) {
      std::fprintf(stderr, "usage: %s\n", usage);
      return false;
    }
  }
  return true;
}

// make bench QUICK=1: shorter runs, the same figures.
inline bool quick() {
  const char* q = std::getenv("QZR_BENCH_QUICK");
  return q && *q && std::strcmp(q, "0") != 0;
}

// ---- a sample ----

// The q-quantile of a sorted sample (0: the least, 0.5: the median, 1: the greatest), linear
// between the two nearest ranks; NaN for an empty sample.
inline double quantile_of_sorted(const std::vector<double>& sorted, double q) {
  if (sorted.empty()) return NAN;
  const double at = q * static_cast<double>(sorted.size() - 1);
  const size_t below = static_cast<size_t>(at);
  if (below + 1 >= sorted.size()) return sorted.back();
  return sorted[below] + (at - static_cast<double>(below)) * (sorted[below + 1] - sorted[below]);
}

struct Spread {
  double min = NAN, median = NAN, p90 = NAN, p99 = NAN, max = NAN, mean = NAN;
};

inline Spread spread(std::vector<double> v) {
  Spread s;
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  s.min = v.front();
  s.median = quantile_of_sorted(v, 0.5);
  s.p90 = quantile_of_sorted(v, 0.9);
  s.p99 = quantile_of_sorted(v, 0.99);
  s.max = v.back();
  double sum = 0;
  for (double x : v) sum += x;
  s.mean = sum / static_cast<double>(v.size());
  return s;
}

// ---- CPU time and processes ----

// GetProcessTimes, user + kernel, in ms; -1 when it fails. Under Wine it moves in scheduler
// ticks, and for another process it comes from tick sampling: Linux's count is the one to quote.
inline double process_times_ms(HANDLE process) {
  FILETIME created, exited, kernel, user;
  if (!process || !GetProcessTimes(process, &created, &exited, &kernel, &user)) return -1;
  auto ms = [](const FILETIME& t) {
    return static_cast<double>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000.0;
  };
  return ms(kernel) + ms(user);
}

// The file name of this executable, as a command line holds it.
inline std::string own_exe_name() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string s = path;
  const size_t slash = s.find_last_of("\\/");
  return slash == std::string::npos ? s : s.substr(slash + 1);
}

// The real QZR.exe (the build's, or QZR_E2E_PROGRAM) started in a folder of its own with these
// files, once its start-up has finished; nullptr, with the reason printed, when it does not
// get there.
inline std::unique_ptr<e2e::QzrProcess> start_qzr(const char* bench, const std::vector<e2e::ProgramFile>& files = {}) {
  try {
    auto qzr = std::make_unique<e2e::QzrProcess>(files);
    if (qzr->wait_ready()) {
      qzr->linux_process();  // looked up now, before anything is timed
      return qzr;
    }
    std::printf("%s: QZR.exe did not finish its start-up: %s\n", bench, qzr->state().c_str());
  } catch (const std::exception& e) {
    std::printf("%s: %s\n", bench, e.what());
  }
  return nullptr;
}

// ---- the summary ----

// One line of the summary (tools/bench.sh collects them):
//   goal NAME: VALUE (limit L, ratio R) met   /   ... not met
inline void print_goal(const char* name, const std::string& value, const std::string& limit, double ratio, bool met) {
  std::printf("goal %s: %s (limit %s, ratio %.2f) %s\n", name, value.c_str(), limit.c_str(), ratio,
              met ? "met" : "not met");
  std::fflush(stdout);
}

inline std::string format(const char* pattern, double a, double b = 0, double c = 0) {
  char text[160];
  std::snprintf(text, sizeof text, pattern, a, b, c);
  return text;
}

}  // namespace qzr::bench
