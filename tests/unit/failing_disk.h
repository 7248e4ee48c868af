#pragma once
// A disk for the scratch script that fills up or refuses at a chosen write.
#include <cerrno>
#include <optional>
#include <string>

#include "platform/headless/posix_files.h"

namespace qzr::testing {

enum class Failure { kFullWithPart, kFullWithNothing, kRefusedOnce, kRefusedForGood };

inline const char* name_of(Failure f) {
  switch (f) {
    case Failure::kFullWithPart: return "disk full, part of the write in";
    case Failure::kFullWithNothing: return "disk full, nothing of the write in";
    case Failure::kRefusedOnce: return "refused once";
    case Failure::kRefusedForGood: return "refused for good";
  }
  return "";
}

// The scratch script's disk (the file whose path ends in jb_rec.ini). Its fail_at-th tail write
// fails as `failure` says; a full disk then holds no more bytes of the file than it held right
// after that write, and takes as much of a longer write as fits before it refuses for want of
// room. fail_at 0: no write fails.
class FailingDisk : public headless::PosixFileSystem {
 public:
  explicit FailingDisk(int fail_at = 0, Failure failure = Failure::kRefusedOnce) : fail_at_(fail_at), failure_(failure) {}

  TailWrite rewrite_tail_of(const std::string& path, const std::optional<FileStamp>& expected, uint64_t& identity,
                            uint64_t keep_bytes, const std::string& tail) override {
    if (!path.ends_with("jb_rec.ini")) return PosixFileSystem::rewrite_tail_of(path, expected, identity, keep_bytes, tail);
    ++writes;
    if (refusing) return refuse(EACCES);
    if (writes == fail_at_) {
      if (failure_ == Failure::kRefusedOnce || failure_ == Failure::kRefusedForGood) {
        refusing = failure_ == Failure::kRefusedForGood;
        after_failure = read(path).value_or("");
        return refuse(EACCES);
      }
      const size_t part = failure_ == Failure::kFullWithPart ? tail.size() / 2 : 0;
      const TailWrite first = PosixFileSystem::rewrite_tail_of(path, expected, identity, keep_bytes, tail.substr(0, part));
      if (first != TailWrite::kWritten) return first;
      after_failure = read(path).value_or("");
      capacity = after_failure.size();
      return refuse(ENOSPC);
    }
    // The write leaves the file keep_bytes + tail long; a cut alone needs no room.
    if (capacity && !tail.empty() && keep_bytes + tail.size() > *capacity) {
      const size_t fits = *capacity > keep_bytes ? static_cast<size_t>(*capacity - keep_bytes) : 0;
      PosixFileSystem::rewrite_tail_of(path, expected, identity, keep_bytes, tail.substr(0, fits));
      return refuse(ENOSPC);
    }
    return PosixFileSystem::rewrite_tail_of(path, expected, identity, keep_bytes, tail);
  }
  bool replace(const std::string& path, const std::string& bytes) override {
    replaced_scratch = replaced_scratch || path.ends_with("jb_rec.ini");
    return PosixFileSystem::replace(path, bytes);
  }

  int writes = 0;
  std::string after_failure;
  bool replaced_scratch = false;
  // The most bytes the file may hold (the disk is full), and whether every write is refused.
  std::optional<uint64_t> capacity;
  bool refusing = false;

 private:
  TailWrite refuse(int error) {
    note_failure(error);
    return TailWrite::kRefused;
  }
  const int fail_at_;
  const Failure failure_;
};

}  // namespace qzr::testing
