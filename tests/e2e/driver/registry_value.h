#pragma once
// Registry values the tests read, and the ones they change for a while: a SavedRegistryValue
// remembers a value (or that it was missing) and puts it back when it goes out of scope, so
// that a test leaves the prefix as it found it.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace qzr::e2e {

struct RegistryString {
  DWORD type = REG_NONE;
  std::wstring data;  // without the terminating null
};

// A string value (REG_SZ or REG_EXPAND_SZ, not expanded); nothing when the key or value is
// missing or the value is of another type.
std::optional<RegistryString> read_registry_string(HKEY root, const std::wstring& key, const std::wstring& name);

// Creates the key when missing; false when Windows refuses.
bool write_registry_string(HKEY root, const std::wstring& key, const std::wstring& name,
                           const std::wstring& data, DWORD type = REG_SZ);
bool delete_registry_value(HKEY root, const std::wstring& key, const std::wstring& name);

class SavedRegistryValue {
 public:
  SavedRegistryValue(HKEY root, std::wstring key, std::wstring name);
  ~SavedRegistryValue();  // restores the value as it was, or deletes it when it was missing
  SavedRegistryValue(const SavedRegistryValue&) = delete;
  SavedRegistryValue& operator=(const SavedRegistryValue&) = delete;

  // Whether the value existed when it was saved.
  bool existed() const { return existed_; }

 private:
  HKEY root_;
  std::wstring key_, name_;
  bool existed_ = false;
  DWORD type_ = REG_NONE;
  std::vector<BYTE> data_;
};

}  // namespace qzr::e2e
