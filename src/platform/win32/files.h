#pragma once
// Files through the W functions of the Windows API. One source per kind of operation:
// file_reads, file_replace (the atomic replace and the copy), file_tail_write, file_stamps,
// file_entries (a folder's entries) and file_failures (why a write failed).
#include "platform/files.h"

namespace qzr::win32 {

class Win32FileSystem : public FileSystem {
 public:
  bool exists(const std::string& path) override;
  bool is_directory(const std::string& path) override;
  std::optional<std::string> read(const std::string& path) override;
  std::optional<std::string> read_range(const std::string& path, uint64_t offset, size_t size) override;
  // Size, last write time mixed with the change time, from one look at the path (no open, no
  // volume query: under Wine those cost milliseconds). Complete once the file's times are a tick
  // of its file system's clock old.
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
  // ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL and the quota errors are no room; the reason is the
  // system's message for the error.
  WriteFailure last_write_failure() const override { return failure_; }
  bool last_replace_in_place() const override { return replaced_in_place_; }

 private:
  // Notes why the write in progress failed (a GetLastError code; 0 when the system gave none).
  void note_failure(unsigned long error);
  WriteFailure failure_;
  bool replaced_in_place_ = false;
};

}  // namespace qzr::win32
