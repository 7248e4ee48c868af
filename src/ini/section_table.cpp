#include "ini/section_table.h"

#include <algorithm>

namespace qzr::ini {

namespace {

// Grown to kGrowTo times the entries when more than kMaxLoad of the slots are taken: between
// 1.33 and 1.75 slots an entry.
constexpr double kMaxLoad = 0.75;
constexpr double kGrowTo = 1.75;
// A run costs about as much as four entries of the hash table; shorter ones become entries
// when they stop growing, so names out of order cost no more than any other names.
constexpr uint32_t kMinRun = 8;
constexpr uint64_t kNearLimit = 0xFFFF;

}  // namespace

uint32_t SectionTable::hash(std::string_view folded) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (char c : folded) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return static_cast<uint32_t>(h);
}

std::optional<uint32_t> SectionTable::number_of(std::string_view folded) {
  if (folded.empty() || folded.size() > 10 || (folded[0] == '0' && folded.size() > 1)) return std::nullopt;
  uint64_t n = 0;
  for (char c : folded) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  if (n > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(n);
}

void SectionTable::clear() {
  near_.clear();
  groups_.clear();
  whole_.clear();
  runs_.clear();
  runs_.shrink_to_fit();
  open_ = false;
  by_number_.clear();
  slots_.clear();
  slots_.shrink_to_fit();
  used_ = 0;
}

uint64_t SectionTable::start(uint32_t ordinal) const {
  const size_t i = ordinal - 1;
  const uint64_t group = groups_[i / kGroup];
  if (group & kWholeGroup) return whole_[static_cast<size_t>(group & ~kWholeGroup) + i % kGroup];
  return group + near_[i];
}

void SectionTable::add(uint64_t start, std::string_view folded, const IsNamed& earlier_named) {
  const size_t i = count();
  uint16_t near = 0;
  if (i % kGroup == 0) {
    groups_.push_back(start);
  } else if (const uint64_t group = groups_[i / kGroup]; group & kWholeGroup) {
    whole_.push_back(start);
  } else if (start - group > kNearLimit) {
    // The group's starts no longer fit in 16 bits: it keeps them whole from now on.
    const uint64_t at = whole_.size();
    for (size_t j = i - i % kGroup; j < i; ++j) whole_.push_back(group + near_[j]);
    whole_.push_back(start);
    groups_.set(i / kGroup, kWholeGroup | at);
  } else {
    near = static_cast<uint16_t>(start - group);
  }
  near_.push_back(near);

  const uint32_t ordinal = count();
  const std::optional<uint32_t> number = number_of(folded);
  std::optional<uint32_t> h;
  auto hashed = [&] { return h ? *h : *(h = hash(folded)); };
  const bool seen =
      (number && run_section(*number) != 0) || (used_ > 0 && find_entry(hashed(), earlier_named) != 0);
  if (!runs_.empty()) {
    Run& last = runs_.back();
    const bool extends =
        number && last.ordinal + last.length == ordinal && uint64_t{last.number} + last.length == *number;
    if (extends && !seen) {
      ++last.length;
      return;
    }
    if (open_) close_run();
  }
  if (seen) return;  // an earlier section has the name
  if (number) {
    runs_.push_back({ordinal, *number, 1});
    open_ = true;
  } else {
    add_entry(ordinal, hashed());
  }
}

uint32_t SectionTable::run_section(uint32_t number) const {
  auto in = [number](const Run& r) -> uint32_t {
    const uint64_t k = uint64_t{number} - r.number;
    return number >= r.number && k < r.length ? r.ordinal + static_cast<uint32_t>(k) : 0;
  };
  if (open_) {
    if (uint32_t o = in(runs_.back())) return o;
  }
  auto it = by_number_.upper_bound(number);
  if (it == by_number_.begin()) return 0;
  return in(runs_[std::prev(it)->second]);
}

void SectionTable::close_run() {
  open_ = false;
  const Run last = runs_.back();
  if (last.length >= kMinRun) {
    by_number_.emplace(last.number, static_cast<uint32_t>(runs_.size() - 1));
    return;
  }
  runs_.pop_back();
  for (uint32_t k = 0; k < last.length; ++k)
    add_entry(last.ordinal + k, hash(std::to_string(uint64_t{last.number} + k)));
}

uint32_t SectionTable::find(std::string_view folded, const IsNamed& named) const {
  if (const std::optional<uint32_t> number = number_of(folded)) {
    if (const uint32_t o = run_section(*number)) return o;
  }
  return used_ == 0 ? 0 : find_entry(hash(folded), named);
}

uint32_t SectionTable::find_entry(uint32_t h, const IsNamed& named) const {
  if (slots_.empty()) return 0;
  for (size_t slot = home(h); slots_[slot].ordinal != 0; slot = (slot + 1) % slots_.size()) {
    if (slots_[slot].hash == h && named(slots_[slot].ordinal)) return slots_[slot].ordinal;
  }
  return 0;
}

void SectionTable::add_entry(uint32_t ordinal, uint32_t h) {
  if (static_cast<double>(used_ + 1) > kMaxLoad * static_cast<double>(slots_.size())) grow();
  size_t slot = home(h);
  while (slots_[slot].ordinal != 0) slot = (slot + 1) % slots_.size();
  slots_[slot] = {ordinal, h};
  ++used_;
}

void SectionTable::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(std::max<size_t>(16, static_cast<size_t>(kGrowTo * static_cast<double>(used_ + 1))), Slot{});
  for (const Slot& s : old) {
    if (s.ordinal == 0) continue;
    size_t slot = home(s.hash);
    while (slots_[slot].ordinal != 0) slot = (slot + 1) % slots_.size();
    slots_[slot] = s;
  }
}

void SectionTable::erase_slot(size_t slot) {
  // Backward-shift deletion keeps every entry reachable from its home slot.
  const size_t n = slots_.size();
  size_t hole = slot;
  for (size_t next = (hole + 1) % n; slots_[next].ordinal != 0; next = (next + 1) % n) {
    const size_t want = home(slots_[next].hash);
    // The entry at `next` may move into the hole unless its home lies cyclically in (hole, next].
    const bool stays = hole <= next ? (hole < want && want <= next) : (hole < want || want <= next);
    if (!stays) {
      slots_[hole] = slots_[next];
      hole = next;
    }
  }
  slots_[hole] = Slot{};
  --used_;
}

void SectionTable::truncate(uint32_t ordinal, const std::function<std::string(uint32_t)>& folded_of) {
  const uint32_t cut = std::max<uint32_t>(ordinal, 1);
  if (cut > count()) return;
  // Entries of the hash table: every first section that no run holds.
  size_t r = runs_.size();
  for (uint32_t o = count(); o >= cut && used_ > 0; --o) {
    while (r > 0 && runs_[r - 1].ordinal > o) --r;
    if (r > 0 && o - runs_[r - 1].ordinal < runs_[r - 1].length) continue;
    const uint32_t h = hash(folded_of(o));
    for (size_t slot = home(h); slots_[slot].ordinal != 0; slot = (slot + 1) % slots_.size()) {
      if (slots_[slot].ordinal == o) {
        erase_slot(slot);
        break;
      }
    }
  }
  while (!runs_.empty() && runs_.back().ordinal >= cut) {
    if (open_)
      open_ = false;
    else
      by_number_.erase(runs_.back().number);
    runs_.pop_back();
  }
  if (!runs_.empty() && runs_.back().ordinal + runs_.back().length > cut) runs_.back().length = cut - runs_.back().ordinal;

  // The starts. A group's whole starts lie after those of every group before it.
  const size_t keep = cut - 1;
  const size_t groups = (keep + kGroup - 1) / kGroup;
  size_t whole_end = whole_.size();
  for (size_t g = groups; g < groups_.size(); ++g)
    if (groups_[g] & kWholeGroup) whole_end = std::min(whole_end, static_cast<size_t>(groups_[g] & ~kWholeGroup));
  if (keep % kGroup != 0 && (groups_[keep / kGroup] & kWholeGroup))
    whole_end = std::min(whole_end, static_cast<size_t>(groups_[keep / kGroup] & ~kWholeGroup) + keep % kGroup);
  whole_.shrink_to(whole_end);
  groups_.shrink_to(groups);
  near_.shrink_to(keep);
}

size_t SectionTable::bytes_held() const {
  // A node of the map: its value, three links and a colour.
  constexpr size_t kMapNode = sizeof(std::pair<const uint32_t, uint32_t>) + 4 * sizeof(void*);
  return near_.bytes() + groups_.bytes() + whole_.bytes() + runs_.capacity() * sizeof(Run) +
         by_number_.size() * kMapNode + slots_.capacity() * sizeof(Slot);
}

}  // namespace qzr::ini
