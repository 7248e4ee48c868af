#pragma once
// Files, as the program's data needs them. Paths are UTF-8 and use the program's own form
// (app_path + relative name, with '\' separators); the backend translates.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qzr {

// What a cheap look at a file tells of its state, so that a parsed index can prove the file
// unchanged.
struct FileStamp {
  uint64_t size = 0;
  uint64_t write_time = 0;  // write and change times; backend units, only compared for equality
  uint64_t identity = 0;    // file id / inode where the look gives it for free, else 0
  // The look alone proves later changes: it gave the identity, or it came at least one tick of
  // the file system's clock after the file's last change, so that any change after it, in place
  // or by a replacement, gets other times. A stamp without it needs the identity besides.
  bool complete = false;
  bool operator==(const FileStamp& other) const {
    return size == other.size && write_time == other.write_time && identity == other.identity;
  }
};

// A time of day in the user's own time zone, as a folder listing gives a file's last write.
struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  bool operator==(const LocalTime&) const = default;
};

// One entry of a folder, with what the listing tells of it without opening it.
struct FolderEntry {
  std::string name;
  bool directory = false;
  uint64_t size = 0;
  uint64_t write_time = 0;  // backend units, only compared for equality
  LocalTime modified;
};

// What a checked tail write found.
enum class TailWrite { kWritten, kRefused, kChanged };

// Why the system refused a write.
struct WriteFailure {
  bool no_room = false;  // a full disk or a quota
  std::string reason;    // in the system's own words; "" when it gave none
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual bool exists(const std::string& path) = 0;
  virtual bool is_directory(const std::string& path) = 0;
  // Whole file as bytes; nothing when it does not exist or cannot be read.
  virtual std::optional<std::string> read(const std::string& path) = 0;
  // Up to size bytes from offset on (fewer where the file ends first), so that a long file
  // need not be held whole; nothing when it does not exist or cannot be read.
  virtual std::optional<std::string> read_range(const std::string& path, uint64_t offset,
                                                size_t size) = 0;
  virtual std::optional<FileStamp> stamp(const std::string& path) = 0;
  // The file's id on its volume (file index, inode): it changes when the file is replaced. Costs
  // an open where stamp does not give it; nothing when the file does not exist.
  virtual std::optional<uint64_t> identity(const std::string& path) = 0;
  // Replaces the file atomically: a temporary file beside it (a name no other process can
  // take), flushed, renamed over. False when the system refuses (missing folder, a file with the
  // read-only attribute, nothing writable). Where the file cannot be renamed over but may be
  // written (another program holds it open without delete sharing), the rename is tried again
  // for a while (only messages sent to the thread are handled meanwhile); where it stays held,
  // or no temporary file can be made beside it (a folder we may not write), the bytes are
  // written into it in place instead, flushed, as the system's own profile functions would;
  // that write is not atomic.
  virtual bool replace(const std::string& path, const std::string& bytes) = 0;
  // Keeps the first keep_bytes bytes of an existing file (or creates an empty one) and writes
  // tail after them. The cheap write for changes at the end of a file: it reaches the system at
  // once but is not forced to the disk, since the recorder makes several of them every 20 ms.
  bool rewrite_tail(const std::string& path, uint64_t keep_bytes, const std::string& tail) {
    uint64_t any = 0;
    return rewrite_tail_of(path, std::nullopt, any, keep_bytes, tail) == TailWrite::kWritten;
  }
  // The same, only into the file as it was last seen: its stamp `expected` (when given) and its
  // identity `identity` (when not 0), both taken on the handle written through, so that nothing
  // can slip between the check and the write, and at a fraction of a look's cost. A file
  // changed or replaced since is left untouched: kChanged. On kWritten, `identity` holds the
  // written file's identity. The file's times settle when the handle closes: the stamp after
  // the write is a look of its own.
  virtual TailWrite rewrite_tail_of(const std::string& path, const std::optional<FileStamp>& expected,
                                    uint64_t& identity, uint64_t keep_bytes, const std::string& tail) = 0;
  virtual bool remove(const std::string& path) = 0;
  // Copies like replace: beside the target first, flushed, then renamed over it (or, with
  // fail_if_exists, to it only where nothing is there), so the target is the old file or the new.
  virtual bool copy(const std::string& from, const std::string& to, bool fail_if_exists) = 0;
  virtual bool create_directory(const std::string& path) = 0;
  // Removes the temporary files that replace() left in the folder when its process was killed;
  // a temporary file that a running replace() is writing stays.
  virtual void remove_stale_temporaries(const std::string& folder) = 0;
  // Names of the entries of a folder, in the file system's order.
  virtual std::vector<std::string> list(const std::string& folder) = 0;
  // The same entries with their sizes and last write times, from the same one pass.
  virtual std::vector<FolderEntry> list_entries(const std::string& folder) = 0;
  // The folder's last write time, which changes when an entry is added, removed or renamed (not
  // when a file in it is written in place); nothing for a missing folder. Backend units.
  virtual std::optional<uint64_t> folder_write_time(const std::string& folder) = 0;
  // Gives a file another name in its folder, keeping its bytes and times; false where the
  // target exists (a change of case alone excepted where names ignore case) or the system
  // refuses.
  virtual bool move(const std::string& from, const std::string& to) = 0;
  // Why the last replace, tail write or copy failed, so that the program can say it; empty after
  // one that succeeded.
  virtual WriteFailure last_write_failure() const { return {}; }
  // The last replace found the file held by another program for the whole of its patience and
  // wrote it in place, without the replace's safety, so that the program can say so.
  virtual bool last_replace_in_place() const { return false; }
};

}  // namespace qzr
