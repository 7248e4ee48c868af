#pragma once
// A fresh folder under the system's temporary folder for one test, removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace qzr::testing {

class TempFolder {
 public:
  // base: where to make it; the system's temporary folder when empty.
  explicit TempFolder(const std::string& base = std::string()) {
    std::filesystem::path where =
        base.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(base);
    std::string pattern = (where / "qzr-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  // A path inside the folder, in the program's '\' form.
  std::string file(const std::string& name) const { return path_ + "\\" + name; }
  std::string native(const std::string& name) const { return path_ + "/" + name; }

  void put(const std::string& name, const std::string& bytes) const {
    std::ofstream out(native(name), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  std::string get(const std::string& name) const { return read_file(native(name)); }
  // A whole file's bytes; "" when it cannot be read.
  static std::string read_file(const std::string& native_path) {
    std::ifstream in(native_path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::string path_;
};

}  // namespace qzr::testing
