#pragma once
// The schedule of a scratch script's failing writes, followed alike by the unit tests' disk of
// real files (tests/unit/failing_disk.h) and the fuzz target's memory files: which tail write
// fails and how (a full disk with part of the write in or none of it, a refusal once or for
// good), and how much room a full disk leaves after it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/files.h"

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

class FailingWrites {
 public:
  // fail_at: the tail write that fails (1: the first; 0: none). part: the share of that write,
  // of 256, that a disk filling up with part of it in takes.
  explicit FailingWrites(int fail_at = 0, Failure failure = Failure::kRefusedOnce, unsigned part = 128)
      : fail_at_(fail_at), failure_(failure), part_(part) {}

  // Carries out one tail write of `tail` after `keep_bytes` as the schedule has it:
  // write(bytes) writes that start of the tail through the disk underneath, file() reads the
  // file, refuse(no_room) notes why the write is refused.
  template <class Write, class File, class Refuse>
  TailWrite tail_write(uint64_t keep_bytes, const std::string& tail, Write write, File file, Refuse refuse) {
    ++writes;
    if (refusing) return refused(refuse, false);
    if (writes == fail_at_) {
      if (failure_ == Failure::kRefusedOnce || failure_ == Failure::kRefusedForGood) {
        refusing = failure_ == Failure::kRefusedForGood;
        after_failure = file();
        return refused(refuse, false);
      }
      const size_t part = failure_ == Failure::kFullWithNothing ? 0 : tail.size() * part_ / 256;
      const TailWrite first = write(tail.substr(0, part));
      if (first != TailWrite::kWritten) return first;
      after_failure = file();
      capacity = after_failure.size();
      return refused(refuse, true);
    }
    // The write leaves the file keep_bytes + tail long; a cut alone needs no room.
    if (capacity && !tail.empty() && keep_bytes + tail.size() > *capacity) {
      const size_t fits = *capacity > keep_bytes ? static_cast<size_t>(*capacity - keep_bytes) : 0;
      write(tail.substr(0, fits));
      return refused(refuse, true);
    }
    return write(tail);
  }

  int writes = 0;
  // The file right after the failing write.
  std::string after_failure;
  // The most bytes the file may hold (the disk is full), and whether every write is refused.
  std::optional<uint64_t> capacity;
  bool refusing = false;

 private:
  template <class Refuse>
  static TailWrite refused(Refuse& refuse, bool no_room) {
    refuse(no_room);
    return TailWrite::kRefused;
  }
  const int fail_at_;
  const Failure failure_;
  const unsigned part_;
};

}  // namespace qzr::testing
