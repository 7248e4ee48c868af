#pragma once
// Real files on a POSIX system, for the headless backend and the native tests.
#include <functional>

#include "platform/files.h"

namespace qzr::headless {

// Paths arrive in the program's form ('\' separators) and are used with '/'.
class PosixFileSystem : public FileSystem {
 public:
  bool exists(const std::string& path) override;
  bool is_directory(const std::string& path) override;
  std::optional<std::string> read(const std::string& path) override;
  std::optional<std::string> read_range(const std::string& path, uint64_t offset, size_t size) override;
  // size, mtime and ctime (nanoseconds, mixed into write_time), device and inode: always
  // complete, stat gives the identity.
  std::optional<FileStamp> stamp(const std::string& path) override;
  std::optional<uint64_t> identity(const std::string& path) override;
  bool replace(const std::string& path, const std::string& bytes) override;
  TailWrite rewrite_tail_of(const std::string& path, const std::optional<FileStamp>& expected,
                            uint64_t& identity, uint64_t keep_bytes, const std::string& tail) override;
  bool remove(const std::string& path) override;
  void remove_stale_temporaries(const std::string& folder) override;
  bool copy(const std::string& from, const std::string& to, bool fail_if_exists) override;
  bool create_directory(const std::string& path) override;
  std::vector<std::string> list(const std::string& folder) override;
  std::vector<FolderEntry> list_entries(const std::string& folder) override;
  bool move(const std::string& from, const std::string& to) override;
  std::optional<uint64_t> folder_write_time(const std::string& folder) override;
  // ENOSPC and EDQUOT are no room; the reason is strerror's.
  WriteFailure last_write_failure() const override { return failure_; }

  // Runs between the cut and the write of a tail write that makes the file shorter, the moment
  // a kill leaves the file cut; the kill tests dwell there. Unset, nothing runs.
  std::function<void()> after_cut;

 protected:
  // Notes why the write in progress failed (errno, or 0 when the system gave no error).
  void note_failure(int error);
  void clear_failure() { failure_ = {}; }

 private:
  WriteFailure failure_;
};

// The program's path with '/' for '\'.
std::string posix_path(const std::string& path);

}  // namespace qzr::headless
