#pragma once
// A disk of real files for the scratch script that fills up or refuses at a chosen write.
#include <cerrno>
#include <optional>
#include <string>

#include "failing_writes.h"
#include "platform/headless/posix_files.h"

namespace qzr::testing {

// The scratch script's disk (the file whose path ends in jb_rec.ini), whose writes fail as its
// schedule says (fail_at 0: no write fails).
class FailingDisk : public headless::PosixFileSystem, public FailingWrites {
 public:
  explicit FailingDisk(int fail_at = 0, Failure failure = Failure::kRefusedOnce) : FailingWrites(fail_at, failure) {}

  TailWrite rewrite_tail_of(const std::string& path, const std::optional<FileStamp>& expected, uint64_t& identity,
                            uint64_t keep_bytes, const std::string& tail) override {
    if (!path.ends_with("jb_rec.ini")) return PosixFileSystem::rewrite_tail_of(path, expected, identity, keep_bytes, tail);
    return tail_write(
        keep_bytes, tail,
        [&](const std::string& part) {
          return PosixFileSystem::rewrite_tail_of(path, expected, identity, keep_bytes, part);
        },
        [&] { return read(path).value_or(""); }, [this](bool no_room) { note_failure(no_room ? ENOSPC : EACCES); });
  }
  bool replace(const std::string& path, const std::string& bytes) override {
    replaced_scratch = replaced_scratch || path.ends_with("jb_rec.ini");
    return PosixFileSystem::replace(path, bytes);
  }

  bool replaced_scratch = false;
};

}  // namespace qzr::testing
