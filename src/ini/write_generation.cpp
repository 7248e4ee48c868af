#include "ini/write_generation.h"

#include <unordered_map>

namespace qzr::ini {

namespace {

// No lock: the program reads and writes its files on its one thread.
std::unordered_map<std::string, uint64_t>& generations() {
  static std::unordered_map<std::string, uint64_t> by_path;
  return by_path;
}

}  // namespace

uint64_t write_generation(const std::string& path) {
  auto& by_path = generations();
  auto it = by_path.find(path);
  return it == by_path.end() ? 0 : it->second;
}

uint64_t count_write(const std::string& path) {
  return ++generations()[path];
}

}  // namespace qzr::ini
