/*
 * Keeps one process-wide table of write counts, which both functions read or change under its
 * mutex.
 */
#include "ini/write_generation.h"

#include <mutex>
#include <unordered_map>

namespace qzr::ini {

namespace {

struct Generations {
  std::mutex mutex;
  // Keys compare byte for byte, so two spellings of one path count separately.
  std::unordered_map<std::string, uint64_t> by_path;
};

Generations& generations() {
  static Generations g;
  return g;
}

}  // namespace

uint64_t write_generation(const std::string& path) {
  Generations& g = generations();
  std::lock_guard<std::mutex> lock(g.mutex);
  auto it = g.by_path.find(path);
  return it == g.by_path.end() ? 0 : it->second;
}

uint64_t count_write(const std::string& path) {
  Generations& g = generations();
  std::lock_guard<std::mutex> lock(g.mutex);
  // A new path starts at 0, so its first write returns 1.
  return ++g.by_path[path];
}

}  // namespace qzr::ini
