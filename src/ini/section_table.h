#pragma once
// Where every section line of a long file starts, and which section is the first of each name,
// in a little over 2 bytes a section for a script: the file's text is not kept, so a recording of
// any length fits.
//
// Starts: 16 bits a section from the start of its group of 64 (a group whose sections span
// 64 KB or more keeps its starts whole). Names are not kept. Only the first section of a name is
// found, so only those are indexed: a stretch of sections named by consecutive decimal numbers
// ("0", "1", "2", ..., as a script's frames are) is one run of three numbers, and every other
// first section is an entry of a hash table, confirmed by the caller.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qzr::ini {

class SectionTable {
 public:
  // Whether section `ordinal` has the name being looked for: names are not kept, so a hash
  // match is confirmed by the caller (from the file or from the text it holds).
  using IsNamed = std::function<bool(uint32_t ordinal)>;

  void clear();
  // Sections are numbered from 1 in file order.
  uint32_t count() const { return static_cast<uint32_t>(near_.size()); }
  // Text offset of the section's line.
  uint64_t start(uint32_t ordinal) const;
  // Appends the next section (its start after every earlier one); it is found by its name
  // unless an earlier section has that name.
  void add(uint64_t start, std::string_view folded, const IsNamed& earlier_named);
  // The first section with that folded name, or 0.
  uint32_t find(std::string_view folded, const IsNamed& named) const;
  // Forgets the sections from `ordinal` on; folded_of gives the names of those sections.
  void truncate(uint32_t ordinal, const std::function<std::string(uint32_t)>& folded_of);
  // Memory held, for the benchmark.
  size_t bytes_held() const;

  static uint32_t hash(std::string_view folded);
  // The number a name spells in canonical decimal ("0", "7", "123"; not "007", "+7" or " 7"),
  // up to 4294967295: only such names make runs.
  static std::optional<uint32_t> number_of(std::string_view folded);

 private:
  // Fixed blocks rather than one growing vector: no doubling slack and no copy when it grows.
  template <class T>
  class Blocks {
   public:
    static constexpr size_t kBlock = size_t{1} << 14;
    size_t size() const { return size_; }
    T operator[](size_t i) const { return blocks_[i / kBlock][i % kBlock]; }
    void set(size_t i, T value) { blocks_[i / kBlock][i % kBlock] = value; }
    void push_back(T value) {
      if (size_ == blocks_.size() * kBlock) blocks_.push_back(std::make_unique<T[]>(kBlock));
      blocks_[size_ / kBlock][size_ % kBlock] = value;
      ++size_;
    }
    void shrink_to(size_t n) {
      size_ = n;
      blocks_.resize((n + kBlock - 1) / kBlock);
    }
    void clear() {
      shrink_to(0);
      blocks_.shrink_to_fit();
    }
    size_t bytes() const { return blocks_.size() * kBlock * sizeof(T) + blocks_.capacity() * sizeof(void*); }

   private:
    std::vector<std::unique_ptr<T[]>> blocks_;
    size_t size_ = 0;
  };

  // Sections `ordinal` to `ordinal + length - 1` are named `number` to `number + length - 1`,
  // each the first of its name.
  struct Run {
    uint32_t ordinal = 0;
    uint32_t number = 0;
    uint32_t length = 0;
  };

  static constexpr uint32_t kGroup = 64;
  static constexpr uint64_t kWholeGroup = uint64_t{1} << 63;

  // The first section named by that number, when a run holds it; 0 none.
  uint32_t run_section(uint32_t number) const;
  // The open run no longer grows: a long one is found by number from now on, a short one's
  // sections become entries of the hash table.
  void close_run();
  void add_entry(uint32_t ordinal, uint32_t h);
  uint32_t find_entry(uint32_t h, const IsNamed& named) const;
  size_t home(uint32_t h) const { return static_cast<size_t>((uint64_t{h} * slots_.size()) >> 32); }
  void grow();
  void erase_slot(size_t slot);

  // Per section: its start less its group's base, for a group kept by base.
  Blocks<uint16_t> near_;
  // Per group: the start of its first section, or kWholeGroup with the index of its first
  // section's start in whole_ when its sections span 64 KB or more.
  Blocks<uint64_t> groups_;
  Blocks<uint64_t> whole_;

  // In file order. The last one is open while it may still grow; the closed ones are found
  // through by_number_ (first number to index in runs_).
  std::vector<Run> runs_;
  bool open_ = false;
  std::map<uint32_t, uint32_t> by_number_;

  // Open addressing with linear probing over the first sections that no run holds.
  struct Slot {
    uint32_t ordinal = 0;  // 0 empty
    uint32_t hash = 0;
  };
  std::vector<Slot> slots_;
  size_t used_ = 0;
};

}  // namespace qzr::ini
