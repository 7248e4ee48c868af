#pragma once
// What several benchmarks measure the same way: Linux's own count of a Wine process's CPU time,
// and the summary line of a goal. Header only: the benchmarks are one source file each.
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace qzr::bench {

// Under Wine a Windows program reads Linux's /proc through drive Z:. Wine runs each Windows
// process as one Linux process whose command line is the Windows one; the schedstat files of
// its threads count their CPU time to the nanosecond, where GetProcessTimes moves in steps of
// 10 to 20 ms (and reads 0 for another process). /proc/self would be the wineserver, which
// opens files for its clients.
class LinuxProcess {
 public:
  LinuxProcess() = default;
  // The first process whose command line (letter case ignored) holds every text of parts and
  // none of the texts of unless.
  static LinuxProcess find(const std::vector<std::string>& parts, const std::vector<std::string>& unless = {}) {
    for (const LinuxProcess& p : all(parts, unless)) return p;
    return {};
  }
  // This process: of the processes whose command line holds parts, the one whose CPU time
  // moves while this thread spins.
  static LinuxProcess self(const std::vector<std::string>& parts, const std::vector<std::string>& unless = {}) {
    std::vector<LinuxProcess> candidates = all(parts, unless);
    for (int attempt = 0; attempt < 3; ++attempt) {
      std::vector<double> before;
      for (const auto& c : candidates) before.push_back(c.cpu_ms());
      const DWORD start = GetTickCount();
      while (GetTickCount() - start < 60) {}
      for (size_t i = 0; i < candidates.size(); ++i)
        if (before[i] >= 0 && candidates[i].cpu_ms() - before[i] >= 30) return candidates[i];
    }
    return {};
  }
  bool found() const { return !dir_.empty(); }
  // CPU time of all its threads in ms, or -1.
  double cpu_ms() const {
    if (dir_.empty()) return -1;
    double ns = 0;
    bool any = false;
    for (const std::string& task : entries(dir_ + "\\task")) {
      if (!std::isdigit(static_cast<unsigned char>(task[0]))) continue;
      const std::string text = read(dir_ + "\\task\\" + task + "\\schedstat");
      if (text.empty()) continue;
      ns += std::atof(text.c_str());
      any = true;
    }
    return any ? ns / 1e6 : -1;
  }
  size_t threads() const {
    size_t n = 0;
    for (const std::string& task : entries(dir_ + "\\task")) n += std::isdigit(static_cast<unsigned char>(task[0])) != 0;
    return n;
  }
  // Private memory (Linux's RssAnon plus swapped pages) in KB, or -1.
  double private_kb() const {
    const std::string status = read(dir_ + "\\status");
    double kb = -1;
    for (const char* field : {"RssAnon:", "VmSwap:"}) {
      const size_t at = status.find(field);
      if (at == std::string::npos) continue;
      kb = (kb < 0 ? 0 : kb) + std::atof(status.c_str() + at + std::strlen(field));
    }
    return kb;
  }

 private:
  static std::vector<LinuxProcess> all(const std::vector<std::string>& parts, const std::vector<std::string>& unless) {
    std::vector<LinuxProcess> found;
    for (const std::string& pid : entries("Z:\\proc")) {
      if (!std::isdigit(static_cast<unsigned char>(pid[0]))) continue;
      const std::string dir = "Z:\\proc\\" + pid;
      std::string cmdline = read(dir + "\\cmdline");
      for (auto& c : cmdline) c = c ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : ' ';
      auto holds = [&](const std::string& part) { return cmdline.find(lower(part)) != std::string::npos; };
      bool ok = !cmdline.empty();
      for (const auto& part : parts) ok = ok && holds(part);
      for (const auto& part : unless) ok = ok && !holds(part);
      if (ok) {
        LinuxProcess p;
        p.dir_ = dir;
        found.push_back(p);
      }
    }
    return found;
  }
  static std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }
  static std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((dir + "\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return names;
    do names.emplace_back(entry.cFileName);
    while (FindNextFileA(find, &entry));
    FindClose(find);
    return names;
  }
  static std::string read(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
    CloseHandle(file);
    return text;
  }
  std::string dir_;
};

// The path of this executable, in the form a command line holds it.
inline std::string own_exe_name() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string s = path;
  const size_t slash = s.find_last_of("\\/");
  return slash == std::string::npos ? s : s.substr(slash + 1);
}

// make bench QUICK=1: shorter runs, the same figures.
// The value of a "--name=N" argument, or the fallback.
inline long arg(int argc, char** argv, const char* name, long fallback) {
  const size_t n = std::strlen(name);
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], name, n) == 0 && argv[i][n] == '=') return std::atol(argv[i] + n + 1);
  return fallback;
}

inline bool quick() {
  const char* q = std::getenv("QZR_BENCH_QUICK");
  return q && *q && std::strcmp(q, "0") != 0;
}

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
