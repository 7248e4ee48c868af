/*
 * Reads, writes and deletes single registry values, opening and closing the key within each call
 * so that no handle outlives it. SavedRegistryValue builds on the same helpers: its constructor
 * takes a copy of the value's type and raw bytes through query(), and its destructor writes them
 * back or deletes the value.
 */
#include "driver/registry_value.h"

#include <utility>

namespace qzr::e2e {

namespace {

// Asks twice: first for the size alone, then for the data into a buffer of that size. A value that
// grows in between makes the second call fail, and the result is false.
bool query(HKEY root, const std::wstring& key, const std::wstring& name, DWORD& type, std::vector<BYTE>& data) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS) return false;
  DWORD size = 0;
  LONG result = RegQueryValueExW(k, name.c_str(), nullptr, &type, nullptr, &size);
  if (result == ERROR_SUCCESS) {
    data.assign(size, 0);
    result = RegQueryValueExW(k, name.c_str(), nullptr, &type, data.data(), &size);
    // The second call stores the size it really delivered, which may be smaller than the first
    // answer.
    data.resize(size);
  }
  RegCloseKey(k);
  return result == ERROR_SUCCESS;
}

}  // namespace

std::optional<RegistryString> read_registry_string(HKEY root, const std::wstring& key, const std::wstring& name) {
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
  if (!query(root, key, name, type, data) || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
  // Bytes to characters, an odd last byte being dropped: "ab" stored with its null is 6 bytes, so
  // 3 characters, and the loop below trims it to 2.
  std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
  // The stored size counts the terminating null when the writer included it.
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return RegistryString{type, text};
}

bool write_registry_string(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& data,
                           DWORD type) {
  HKEY k = nullptr;
  if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr) != ERROR_SUCCESS)
    return false;
  // The size is in bytes and includes the terminating null: "ab" is written as (2 + 1) * 2 = 6.
  const LONG result = RegSetValueExW(k, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.c_str()),
                                     static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(k);
  return result == ERROR_SUCCESS;
}

bool delete_registry_value(HKEY root, const std::wstring& key, const std::wstring& name) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_SET_VALUE, &k) != ERROR_SUCCESS) return true;
  const LONG result = RegDeleteValueW(k, name.c_str());
  RegCloseKey(k);
  // A value that is already missing counts as deleted, so the call can be repeated.
  return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

SavedRegistryValue::SavedRegistryValue(HKEY root, std::wstring key, std::wstring name)
    : root_(root), key_(std::move(key)), name_(std::move(name)) {
  existed_ = query(root_, key_, name_, type_, data_);
}

SavedRegistryValue::~SavedRegistryValue() {
  // Only the value goes; a key created in the meantime stays.
  if (!existed_) {
    delete_registry_value(root_, key_, name_);
    return;
  }
  HKEY k = nullptr;
  // Creates rather than opens, so the value comes back even when the test deleted its key.
  if (RegCreateKeyExW(root_, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr) != ERROR_SUCCESS)
    return;
  // The saved bytes go back unchanged, with no null added, so types other than strings are
  // restored exactly too.
  RegSetValueExW(k, name_.c_str(), 0, type_, data_.data(), static_cast<DWORD>(data_.size()));
  RegCloseKey(k);
}

}  // namespace qzr::e2e
