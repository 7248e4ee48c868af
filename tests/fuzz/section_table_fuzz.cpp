// The table of a long file's sections against a plain list of them: any sequence of appended
// names (mostly numbers, as scripts have them, in and out of order) and truncations, then every
// start and the first section of every name as the list gives them.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "ini/section_table.h"
#include "memory_files.h"

using namespace qzr;

namespace {

std::string name(fuzz::Input& in, uint64_t& next_number, const std::vector<std::string>& names) {
  const uint8_t pick = in.byte();
  if (pick < 140) return std::to_string(next_number++);
  if (pick < 170) return std::to_string(next_number = in.byte() | (uint64_t{in.byte()} << 8));
  if (pick < 185) return names.empty() ? "0" : names[in.byte() % names.size()];
  if (pick < 195) return "0" + std::to_string(in.byte());
  if (pick < 205) return std::to_string(4294967290ull + in.byte() % 12);
  if (pick < 215) return std::string(1, "aAb+- "[in.byte() % 6]) + std::to_string(in.byte() % 4);
  return in.text(6);
}

uint32_t first_of(const std::vector<std::string>& names, const std::string& name) {
  const auto first = std::find(names.begin(), names.end(), name);
  return first == names.end() ? 0 : static_cast<uint32_t>(first - names.begin() + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  ini::SectionTable table;
  std::vector<std::string> names;
  std::vector<uint64_t> starts;
  uint64_t next_number = in.byte(), at = 0;
  while (!in.empty() && names.size() < 3000) {
    const uint8_t op = in.byte();
    if (op < 12) {
      const uint32_t cut = op < 4 ? in.byte() | (uint32_t{in.byte()} << 8)
                                  : static_cast<uint32_t>(names.size() + 1) - std::min<uint32_t>(op % 4, names.size() + 1);
      const std::vector<std::string> before = names;
      table.truncate(cut, [&](uint32_t o) { return before.at(o - 1); });
      const size_t keep = cut == 0 ? 0 : std::min<size_t>(cut - 1, names.size());
      names.resize(keep);
      starts.resize(keep);
      at = starts.empty() ? 0 : starts.back();
      // A name cut off is found where an earlier section has it, or not at all.
      for (size_t i = keep; i < before.size() && i < keep + 64; ++i) {
        const std::string& cut_name = before[i];
        FUZZ_CHECK(table.find(cut_name, [&](uint32_t o) { return names.at(o - 1) == cut_name; }) == first_of(names, cut_name));
      }
    } else {
      // A run of sections: a count, each with the same kind of step to the next start.
      const uint8_t step = in.byte();
      for (int n = 1 + (op & 31); n > 0 && !in.empty(); --n) {
        at += step < 8 ? (uint64_t{1} << 32) + step : step < 40 ? 65000 + step * 50 : step;
        names.push_back(name(in, next_number, names));
        starts.push_back(at);
        const std::string& added = names.back();
        table.add(at, added, [&](uint32_t o) { return names.at(o - 1) == added; });
      }
    }
    FUZZ_CHECK(table.count() == names.size());
  }
  for (uint32_t o = 1; o <= table.count(); ++o) FUZZ_CHECK(table.start(o) == starts[o - 1]);
  std::vector<std::string> probes = names;
  for (const char* other : {"x", "00", "4294967296", "65536", "1"}) probes.push_back(other);
  for (const std::string& probe : probes)
    FUZZ_CHECK(table.find(probe, [&](uint32_t o) { return names.at(o - 1) == probe; }) == first_of(names, probe));
  return 0;
}
