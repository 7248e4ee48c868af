/*
 * Points the process's temporary folder elsewhere for the life of an object. A non-empty folder_
 * marks that the variables were changed, and the destructor acts on that alone.
 */
#include "driver/temp_path.h"

#include <windows.h>

#include <filesystem>

namespace qzr::e2e {

namespace {

bool get(const wchar_t* name, std::wstring& value) {
  // Without a buffer the call returns the size with the terminator; the second call returns the
  // length without it, so resize drops the terminator.
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return false;
  value.assign(size, L'\0');
  value.resize(GetEnvironmentVariableW(name, value.data(), size));
  return true;
}

}  // namespace

TempPathOverride::TempPathOverride(const std::wstring& name) {
  if (name.empty()) return;
  had_tmp_ = get(L"TMP", tmp_);
  had_temp_ = get(L"TEMP", temp_);
  wchar_t temp[MAX_PATH] = {};
  // Must come before TMP and TEMP are set, as GetTempPathW reads them.
  GetTempPathW(MAX_PATH, temp);
  folder_ = (std::filesystem::path(temp) / name).wstring();
  std::filesystem::create_directories(folder_);
  SetEnvironmentVariableW(L"TMP", folder_.c_str());
  SetEnvironmentVariableW(L"TEMP", folder_.c_str());
}

TempPathOverride::~TempPathOverride() {
  if (folder_.empty()) return;
  // Null removes a variable that did not exist before.
  SetEnvironmentVariableW(L"TMP", had_tmp_ ? tmp_.c_str() : nullptr);
  SetEnvironmentVariableW(L"TEMP", had_temp_ ? temp_.c_str() : nullptr);
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

}  // namespace qzr::e2e
