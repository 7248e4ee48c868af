/*
 * Reads the text files of Linux's /proc through drive Z: and turns them into CPU times, thread
 * counts and memory figures. The private all() picks processes by command line and stores only
 * their directory; find and self choose from its list, and each measurement reads the files
 * afresh. A file that cannot be read counts as empty text, so a process that has ended yields -1,
 * or 0 threads, instead of an error.
 */
#include "driver/linux_process.h"

#include <windows.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "driver/script_file.h"
#include "platform/win32/wide.h"

namespace qzr::e2e {

namespace {

std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Looks at the first character only, which is enough to tell process and thread ids from ".", ".."
// and names such as "self".
bool is_number(const std::string& name) { return !name.empty() && std::isdigit(static_cast<unsigned char>(name[0])); }

std::vector<std::string> entries(const std::string& dir) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileA((dir + "\\*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  do names.emplace_back(entry.cFileName);
  while (FindNextFileA(find, &entry));
  FindClose(find);
  return names;
}

std::string read(const std::string& path) { return read_bytes(win32::widen(path)).value_or(""); }

}  // namespace

LinuxProcess LinuxProcess::find(const std::vector<std::string>& parts, const std::vector<std::string>& unless) {
  for (const LinuxProcess& p : all(parts, unless)) return p;
  return {};
}

LinuxProcess LinuxProcess::self(const std::vector<std::string>& parts, const std::vector<std::string>& unless) {
  std::vector<LinuxProcess> candidates = all(parts, unless);
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::vector<double> before;
    for (const auto& c : candidates) before.push_back(c.cpu_ms());
    const DWORD start = GetTickCount();
    // The thread spins for 60 ms and its process must gain at least 30 ms, which leaves room for a
    // busy machine; an idle candidate gains almost nothing. Unsigned subtraction keeps the wait
    // right when the tick counter wraps.
    while (GetTickCount() - start < 60) {}
    for (size_t i = 0; i < candidates.size(); ++i)
      if (before[i] >= 0 && candidates[i].cpu_ms() - before[i] >= 30) return candidates[i];
  }
  return {};
}

double LinuxProcess::cpu_ms() const {
  if (dir_.empty()) return -1;
  double ns = 0;
  bool any = false;
  for (const std::string& task : entries(dir_ + "\\task")) {
    if (!is_number(task)) continue;
    const std::string text = read(dir_ + "\\task\\" + task + "\\schedstat");
    if (text.empty()) continue;
    // schedstat starts with the nanoseconds spent running, and atof stops at the blank after them.
    // A thread that ended since the listing gives no text and is passed over.
    ns += std::atof(text.c_str());
    any = true;
  }
  return any ? ns / 1e6 : -1;
}

double LinuxProcess::process_cpu_ms() const {
  if (dir_.empty()) return -1;
  const std::string stat = read(dir_ + "\\stat");
  // The command name in parentheses may hold blanks: the fields are counted after it, from
  // the state (field 3) on; utime is field 14, stime 15.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::vector<std::string> fields;
  size_t at = close + 2;
  while (at < stat.size()) {
    const size_t end = stat.find(' ', at);
    fields.push_back(stat.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  if (fields.size() < 13) return -1;
  constexpr double kMsPerTick = 10.0;  // USER_HZ is 100 on Linux
  // Index 0 holds field 3, so fields 14 and 15 are at 11 and 12: 7 and 5 ticks there make 120 ms.
  return (std::atof(fields[11].c_str()) + std::atof(fields[12].c_str())) * kMsPerTick;
}

size_t LinuxProcess::threads() const {
  size_t n = 0;
  for (const std::string& task : entries(dir_ + "\\task")) n += is_number(task);
  return n;
}

double LinuxProcess::private_kb() const {
  const std::string status = read(dir_ + "\\status");
  double kb = -1;
  for (const char* field : {"RssAnon:", "VmSwap:"}) {
    const size_t at = status.find(field);
    if (at == std::string::npos) continue;
    // The two fields add up: 1200 and 300 KB give 1500, and one alone still counts; -1 remains
    // only when both are missing.
    kb = (kb < 0 ? 0 : kb) + std::atof(status.c_str() + at + std::strlen(field));
  }
  return kb;
}

std::vector<LinuxProcess> LinuxProcess::all(const std::vector<std::string>& parts,
                                            const std::vector<std::string>& unless) {
  std::vector<LinuxProcess> found;
  for (const std::string& pid : entries("Z:\\proc")) {
    if (!is_number(pid)) continue;
    const std::string dir = "Z:\\proc\\" + pid;
    std::string cmdline = read(dir + "\\cmdline");
    // The arguments are separated by nulls.
    for (auto& c : cmdline) c = c ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : ' ';
    auto holds = [&](const std::string& part) { return cmdline.find(lower(part)) != std::string::npos; };
    // An empty command line is rejected here, since with empty parts it would otherwise match.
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

}  // namespace qzr::e2e
