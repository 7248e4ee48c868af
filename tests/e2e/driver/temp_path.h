#pragma once
// The folder that GetTempPathW names for this process, changed for a while: QzrProcess makes the
// program's folder under it, so a test can run the program from a folder whose path has blanks
// or Chinese characters.
#include <string>

namespace qzr::e2e {

class TempPathOverride {
 public:
  // Makes <current temporary folder>\<name> and names it in TMP and TEMP; an empty name changes
  // nothing.
  explicit TempPathOverride(const std::wstring& name);
  // Puts TMP and TEMP back and removes the folder.
  ~TempPathOverride();
  TempPathOverride(const TempPathOverride&) = delete;
  TempPathOverride& operator=(const TempPathOverride&) = delete;

 private:
  std::wstring folder_;
  std::wstring tmp_, temp_;
  bool had_tmp_ = false, had_temp_ = false;
};

}  // namespace qzr::e2e
