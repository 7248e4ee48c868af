// A folder's entries: whether a path is there and is a folder, removing a file, making a
// folder, listing one.
#include "platform/win32/files.h"

#include <windows.h>

#include "platform/win32/wide.h"

namespace qzr::win32 {

bool Win32FileSystem::exists(const std::string& path) {
  // True for files and folders alike; a path whose attributes cannot be read counts as absent.
  return GetFileAttributesW(widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool Win32FileSystem::is_directory(const std::string& path) {
  DWORD attributes = GetFileAttributesW(widen(path).c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so the directory bit alone would make a missing
  // path look like a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32FileSystem::remove(const std::string& path) {
  // DeleteFileW removes files only: a folder or a read-only file gives false.
  return DeleteFileW(widen(path).c_str()) != 0;
}

bool Win32FileSystem::create_directory(const std::string& path) {
  // Makes one level: false if the parent is missing, and also if the folder is already there.
  return CreateDirectoryW(widen(path).c_str(), nullptr) != 0;
}

std::vector<std::string> Win32FileSystem::list(const std::string& folder) {
  std::vector<std::string> names;
  std::wstring pattern = widen(folder);
  // "C:\data" becomes "C:\data\*"; an empty folder name gives "*", the current directory.
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(pattern.c_str(), &data);
  // A folder that cannot be opened gives the same empty list as one without entries.
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    std::wstring name = data.cFileName;
    if (name != L"." && name != L"..") names.push_back(narrow(name));
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return names;
}

std::vector<FolderEntry> Win32FileSystem::list_entries(const std::string& folder) {
  std::vector<FolderEntry> entries;
  std::wstring pattern = widen(folder);
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return entries;
  do {
    std::wstring name = data.cFileName;
    // In a do-while, continue still evaluates the condition, so FindNextFileW moves on past the
    // dot entries.
    if (name == L"." || name == L"..") continue;
    FolderEntry e;
    e.name = narrow(name);
    e.directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // The size comes in two 32-bit halves; the cast must precede the shift. High 1 and low 5 give
    // 4294967301.
    e.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    e.write_time = (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                   data.ftLastWriteTime.dwLowDateTime;
    FILETIME local;
    SYSTEMTIME t;
    // modified is local time for display fields, write_time stays in UTC; if a conversion fails,
    // modified keeps its default.
    if (FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) && FileTimeToSystemTime(&local, &t))
      e.modified = {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
    entries.push_back(std::move(e));
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return entries;
}

std::optional<uint64_t> Win32FileSystem::folder_write_time(const std::string& folder) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  // A path that names a file gives nullopt, just as a missing one does.
  if (!GetFileAttributesExW(widen(folder).c_str(), GetFileExInfoStandard, &data) ||
      !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return std::nullopt;
  // The same 64-bit UTC value, in 100 ns units, that list_entries puts in write_time, so the two
  // can be compared.
  return (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

// No MOVEFILE_COPY_ALLOWED either, so moving a file to another volume fails instead of copying it.
bool Win32FileSystem::move(const std::string& from, const std::string& to) {
  // Without MOVEFILE_REPLACE_EXISTING an existing target is refused.
  return MoveFileExW(widen(from).c_str(), widen(to).c_str(), 0) != 0;
}

}  // namespace qzr::win32
