/*
 * Takes a snapshot of a folder tree as a map from path to bytes, and compares two such snapshots
 * by path and content, ignoring timestamps.
 */
#include "driver/data_files.h"

#include <fstream>
#include <sstream>

namespace qzr::e2e {

namespace fs = std::filesystem;

DataFiles data_files(const std::wstring& folder) {
  DataFiles files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::wstring ext = entry.path().extension().wstring();
    if (ext == L".exe" || ext == L".dll" || ext == L".EXE" || ext == L".DLL") continue;
    // Binary mode keeps CR LF pairs as they are on disk.
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[entry.path()] = bytes.str();
  }
  return files;
}

std::string changes(const DataFiles& before, const DataFiles& after) {
  std::string out;
  for (const auto& [path, bytes] : before) {
    const auto it = after.find(path);
    // This pass finds files gone or changed; the next finds new ones, so no path is reported
    // twice.
    if (it == after.end() || it->second != bytes) out += " " + path.filename().string();
  }
  for (const auto& [path, bytes] : after)
    if (!before.contains(path)) out += " " + path.filename().string();
  return out;
}

}  // namespace qzr::e2e
