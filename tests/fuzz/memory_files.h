/*
 * Backs the file interface with a map from path to bytes and turns the fuzzer's raw input into
 * bytes and strings. Paths are plain map keys, compared exactly, with no folders behind them.
 * Replacing a file and rewriting its tail both advance one write counter, which feeds the stamps
 * and lets a target count the writes an operation made. The input reader keeps one position that
 * moves forward with each value taken, so the order of reads decides what each value is.
 */
#pragma once
// Files in memory for the fuzz targets: fast, and each input starts from nothing.
#include <map>

#include "platform/files.h"

namespace qzr::fuzz {

class MemoryFiles : public FileSystem {
 public:
  std::map<std::string, std::string> files;
  uint64_t writes = 0;

  bool exists(const std::string& path) override { return files.count(path) != 0; }
  bool is_directory(const std::string&) override { return false; }
  std::optional<std::string> read(const std::string& path) override {
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  std::optional<std::string> read_range(const std::string& path, uint64_t offset,
                                        size_t size) override {
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    // An offset at or past the end gives an empty string, not nullopt, which is kept for a missing
    // file; substr would throw for an offset beyond the size.
    if (offset >= it->second.size()) return std::string();
    return it->second.substr(static_cast<size_t>(offset), size);
  }
  std::optional<FileStamp> stamp(const std::string& path) override {
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    // The counter is shared by the whole store, so a write to one path changes the stamps of the
    // others too.
    return FileStamp{it->second.size(), writes, 1, true};
  }
  bool replace(const std::string& path, const std::string& bytes) override {
    files[path] = bytes;
    ++writes;
    return true;
  }
  std::optional<uint64_t> identity(const std::string& path) override {
    if (!exists(path)) return std::nullopt;
    return 1;
  }
  TailWrite rewrite_tail_of(const std::string& path, const std::optional<FileStamp>& expected,
                            uint64_t& identity, uint64_t keep_bytes, const std::string& tail) override {
    // Compared before files[path], which would create a missing entry. A file that has vanished
    // also counts as changed.
    if (expected && stamp(path) != expected) return TailWrite::kChanged;
    std::string& bytes = files[path];
    // Growing is refused because resize would pad with zero bytes. Keeping 4 of "abcdef" with tail
    // "XY" leaves "abcdXY".
    if (keep_bytes > bytes.size()) return TailWrite::kRefused;
    bytes.resize(keep_bytes);
    bytes += tail;
    ++writes;
    identity = 1;
    return TailWrite::kWritten;
  }
  bool remove(const std::string& path) override { return files.erase(path) != 0; }
  bool copy(const std::string& from, const std::string& to, bool fail_if_exists) override {
    if (!exists(from) || (fail_if_exists && exists(to))) return false;
    files[to] = files[from];
    return true;
  }
  bool create_directory(const std::string&) override { return true; }
  void remove_stale_temporaries(const std::string&) override {}
  std::vector<std::string> list(const std::string&) override { return {}; }
  std::vector<FolderEntry> list_entries(const std::string&) override { return {}; }
  std::optional<uint64_t> folder_write_time(const std::string&) override { return std::nullopt; }
  bool move(const std::string& from, const std::string& to) override {
    // Refusing an existing target also stops a move onto itself, which would otherwise end in
    // erasing the file.
    if (!exists(from) || exists(to)) return false;
    files[to] = std::move(files[from]);
    files.erase(from);
    return true;
  }
};

// Reads the fuzzer's bytes as a series of small values.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return pos_ >= size_; }
  // Exhausted input reads as zeros, so callers can go on decoding without checking.
  uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // A string of up to max bytes (its length taken from the input).
  std::string text(size_t max) {
    size_t n = std::min<size_t>(byte() % (max + 1), size_ - std::min(pos_, size_));
    std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return s;
  }
  std::string rest() {
    std::string s(reinterpret_cast<const char*>(data_ + std::min(pos_, size_)), size_ - std::min(pos_, size_));
    pos_ = size_;
    return s;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace qzr::fuzz
