#pragma once
// The small file system of this run (tools/with-wine.sh mounts one and names it in
// QZR_SMALL_DISK), for the tests of a full disk, and a filler file that leaves little room on it.
#include <cstdint>
#include <optional>
#include <string>

namespace qzr::e2e {

// The file system's folder as a Windows path; nothing where the run has none.
std::optional<std::wstring> small_disk();

// The bytes free on the disk that holds folder, as the system reports them.
uint64_t free_bytes(const std::wstring& folder);

// A file in folder that takes all but about `leave` bytes of its disk; removed at the end.
class Filler {
 public:
  Filler(const std::wstring& folder, uint64_t leave);
  ~Filler();
  Filler(const Filler&) = delete;
  Filler& operator=(const Filler&) = delete;
  // Whether the disk was left with `leave` bytes, give or take one allocation unit.
  bool ok() const { return ok_; }

 private:
  std::wstring path_;
  bool ok_ = false;
};

}  // namespace qzr::e2e
