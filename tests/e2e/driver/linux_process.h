#pragma once
// A Wine process as Linux sees it, read through drive Z: (Linux's /proc). Wine runs each Windows
// process as one Linux process whose command line is the Windows one. Linux counts CPU time
// where Wine cannot: GetProcessTimes moves in steps of 10 to 20 ms and reads 0 for another
// process. /proc/self would be the wineserver, which opens files for its clients.
#include <string>
#include <vector>

namespace qzr::e2e {

class LinuxProcess {
 public:
  LinuxProcess() = default;
  // The first process whose command line (letter case ignored) holds every text of parts and
  // none of the texts of unless; not found() when there is none.
  static LinuxProcess find(const std::vector<std::string>& parts, const std::vector<std::string>& unless = {});
  // This process: of the processes whose command line holds parts, the one whose CPU time
  // moves while this thread spins.
  static LinuxProcess self(const std::vector<std::string>& parts, const std::vector<std::string>& unless = {});

  bool found() const { return !dir_.empty(); }
  // CPU time of its running threads (their schedstat, to the nanosecond) in ms, or -1.
  double cpu_ms() const;
  // CPU time of the whole process, user and kernel, ended threads included (utime and stime of
  // its stat, in steps of 10 ms) in ms, or -1.
  double process_cpu_ms() const;
  size_t threads() const;
  // Private memory (RssAnon plus swapped pages) in KB, or -1.
  double private_kb() const;

 private:
  static std::vector<LinuxProcess> all(const std::vector<std::string>& parts, const std::vector<std::string>& unless);
  std::string dir_;
};

}  // namespace qzr::e2e
