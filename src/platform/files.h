#pragma once
// Files, as the program's data needs them. Paths are UTF-8 and use the program's own form
// (app_path + relative name, with '\' separators); the backend translates.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qzr {

// What identifies one state of a file, so that a parsed index can prove the file unchanged.
struct FileStamp {
  uint64_t size = 0;
  uint64_t write_time = 0;  // backend units; only compared for equality
  uint64_t identity = 0;    // file id / inode; changes when the file is replaced
  bool operator==(const FileStamp&) const = default;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual bool exists(const std::string& path) = 0;
  virtual bool is_directory(const std::string& path) = 0;
  // Whole file as bytes; nothing when it does not exist or cannot be read.
  virtual std::optional<std::string> read(const std::string& path) = 0;
  virtual std::optional<FileStamp> stamp(const std::string& path) = 0;
  // Replaces the file atomically: a temporary file beside it (a name no other process can
  // take), flushed, renamed over. Where no temporary file can be made (a folder we may not
  // write) but the file itself is writable, it is overwritten in place, flushed. False when the
  // system refuses (missing folder, a file with the read-only attribute, nothing writable).
  virtual bool replace(const std::string& path, const std::string& bytes) = 0;
  // Keeps the first keep_bytes bytes of an existing file (or creates an empty one) and writes
  // tail after them. The cheap write for changes at the end of a file: it reaches the system at
  // once but is not forced to the disk, since the recorder makes several of them every 20 ms.
  virtual bool rewrite_tail(const std::string& path, uint64_t keep_bytes,
                            const std::string& tail) = 0;
  virtual bool remove(const std::string& path) = 0;
  virtual bool copy(const std::string& from, const std::string& to, bool fail_if_exists) = 0;
  virtual bool create_directory(const std::string& path) = 0;
  // Removes the temporary files that replace() left in the folder when its process was killed;
  // a temporary file that a running replace() is writing stays.
  virtual void remove_stale_temporaries(const std::string& folder) = 0;
  // Names of the entries of a folder, in the file system's order.
  virtual std::vector<std::string> list(const std::string& folder) = 0;
};

}  // namespace qzr
