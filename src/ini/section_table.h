#pragma once
// Where every section line of a long file starts, and which section is the first of each name,
// in about 14 bytes a section: the file's text is not kept, so a recording of any length fits.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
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
  uint32_t count() const { return static_cast<uint32_t>(low_.size()); }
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

 private:
  // Fixed blocks rather than one growing vector: no doubling slack and no copy when it grows.
  template <class T>
  class Blocks {
   public:
    static constexpr size_t kBlock = size_t{1} << 14;
    size_t size() const { return size_; }
    T operator[](size_t i) const { return blocks_[i / kBlock][i % kBlock]; }
    void push_back(T value) {
      if (size_ == blocks_.size() * kBlock) blocks_.push_back(std::make_unique<T[]>(kBlock));
      blocks_[size_ / kBlock][size_ % kBlock] = value;
      ++size_;
    }
    void shrink_to(size_t n) {
      size_ = n;
      blocks_.resize((n + kBlock - 1) / kBlock);
    }
    size_t bytes() const { return blocks_.size() * kBlock * sizeof(T) + blocks_.capacity() * sizeof(void*); }

   private:
    std::vector<std::unique_ptr<T[]>> blocks_;
    size_t size_ = 0;
  };

  size_t home(uint32_t h) const { return static_cast<size_t>((uint64_t{h} * slots_.size()) >> 32); }
  void grow();
  void erase_slot(size_t slot);

  // Low 32 bits of each start; the high part is the number of entries in wraps_ at or below the
  // ordinal (an ordinal repeats where one section spans more than 4 GB).
  Blocks<uint32_t> low_;
  std::vector<uint32_t> wraps_;
  Blocks<uint32_t> hashes_;
  // Open addressing with linear probing: ordinal + 1 of the first section of a name, 0 empty.
  std::vector<uint32_t> slots_;
  size_t used_ = 0;
};

}  // namespace qzr::ini
