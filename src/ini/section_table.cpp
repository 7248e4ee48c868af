#include "ini/section_table.h"

#include <algorithm>

namespace qzr::ini {

namespace {

// Grown to kGrowTo times the entries when more than kMaxLoad of the slots are taken: between
// 1.33 and 1.75 slots an entry.
constexpr double kMaxLoad = 0.75;
constexpr double kGrowTo = 1.75;

}  // namespace

uint32_t SectionTable::hash(std::string_view folded) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (char c : folded) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return static_cast<uint32_t>(h);
}

void SectionTable::clear() {
  low_.shrink_to(0);
  hashes_.shrink_to(0);
  wraps_.clear();
  wraps_.shrink_to_fit();
  slots_.clear();
  slots_.shrink_to_fit();
  used_ = 0;
}

uint64_t SectionTable::start(uint32_t ordinal) const {
  const size_t i = ordinal - 1;
  const uint64_t high = static_cast<uint64_t>(std::upper_bound(wraps_.begin(), wraps_.end(), i) - wraps_.begin());
  return (high << 32) | low_[i];
}

void SectionTable::add(uint64_t start, std::string_view folded, const IsNamed& earlier_named) {
  const uint64_t high_before = low_.size() == 0 ? 0 : this->start(count()) >> 32;
  for (uint64_t high = high_before; high < (start >> 32); ++high) wraps_.push_back(static_cast<uint32_t>(low_.size()));
  const uint32_t h = hash(folded);
  low_.push_back(static_cast<uint32_t>(start));
  hashes_.push_back(h);
  const uint32_t ordinal = count();
  if (static_cast<double>(used_ + 1) > kMaxLoad * static_cast<double>(slots_.size())) grow();
  size_t slot = home(h);
  for (; slots_[slot] != 0; slot = (slot + 1) % slots_.size()) {
    const uint32_t other = slots_[slot];
    if (hashes_[other - 1] == h && earlier_named(other)) return;  // an earlier section has the name
  }
  slots_[slot] = ordinal;
  ++used_;
}

uint32_t SectionTable::find(std::string_view folded, const IsNamed& named) const {
  if (slots_.empty()) return 0;
  const uint32_t h = hash(folded);
  for (size_t slot = home(h); slots_[slot] != 0; slot = (slot + 1) % slots_.size()) {
    const uint32_t ordinal = slots_[slot];
    if (hashes_[ordinal - 1] == h && named(ordinal)) return ordinal;
  }
  return 0;
}

void SectionTable::grow() {
  std::vector<uint32_t> old = std::move(slots_);
  slots_.assign(std::max<size_t>(16, static_cast<size_t>(kGrowTo * static_cast<double>(used_ + 1))), 0);
  for (uint32_t ordinal : old) {
    if (ordinal == 0) continue;
    size_t slot = home(hashes_[ordinal - 1]);
    while (slots_[slot] != 0) slot = (slot + 1) % slots_.size();
    slots_[slot] = ordinal;
  }
}

void SectionTable::erase_slot(size_t slot) {
  // Backward-shift deletion keeps every entry reachable from its home slot.
  const size_t n = slots_.size();
  size_t hole = slot;
  for (size_t next = (hole + 1) % n; slots_[next] != 0; next = (next + 1) % n) {
    const size_t want = home(hashes_[slots_[next] - 1]);
    // The entry at `next` may move into the hole unless its home lies cyclically in (hole, next].
    const bool stays = hole <= next ? (hole < want && want <= next) : (hole < want || want <= next);
    if (!stays) {
      slots_[hole] = slots_[next];
      hole = next;
    }
  }
  slots_[hole] = 0;
  --used_;
}

void SectionTable::truncate(uint32_t ordinal, const std::function<std::string(uint32_t)>& folded_of) {
  for (uint32_t o = count(); o >= ordinal && o > 0; --o) {
    const uint32_t h = hash(folded_of(o));
    for (size_t slot = home(h); slots_[slot] != 0; slot = (slot + 1) % slots_.size()) {
      if (slots_[slot] == o) {
        erase_slot(slot);
        break;
      }
    }
  }
  const size_t keep = ordinal == 0 ? 0 : ordinal - 1;
  low_.shrink_to(std::min(keep, low_.size()));
  hashes_.shrink_to(low_.size());
  while (!wraps_.empty() && wraps_.back() >= low_.size()) wraps_.pop_back();
}

size_t SectionTable::bytes_held() const {
  return low_.bytes() + hashes_.bytes() + wraps_.capacity() * sizeof(uint32_t) + slots_.capacity() * sizeof(uint32_t);
}

}  // namespace qzr::ini
