#include "platform/win32/files.h"

#include <windows.h>

#include <algorithm>
#include <random>

#include "platform/temporary_names.h"
#include "platform/win32/wide.h"

namespace qzr::win32 {

namespace {

// Owns one file handle.
class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (ok()) CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
  bool close() {
    HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return CloseHandle(h) != 0;
  }

 private:
  HANDLE h_;
};

// Readers and writers of other processes (an editor, a second instance) may hold the file.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool write_all(HANDLE h, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 24));
    DWORD written = 0;
    if (!WriteFile(h, bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

// Overwrites an existing file with bytes, flushed.
bool write_in_place(const std::wstring& path, const std::string& bytes) {
  Handle h(CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.ok()) return false;
  if (!write_all(h.get(), bytes) || !SetEndOfFile(h.get()) || !FlushFileBuffers(h.get()))
    return false;
  return h.close();
}

// Drawn afresh for every name: a later process with the same id never meets an earlier one's.
uint64_t random_bits() {
  std::random_device device;
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return ((static_cast<uint64_t>(device()) << 32) ^ device()) ^ static_cast<uint64_t>(now.QuadPart) ^
         (static_cast<uint64_t>(GetCurrentProcessId()) << 20);
}

bool read_only(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

enum class Attempt { Done, Refused, Again };

// One try of the atomic replace through a fresh temporary name. While it is written, the
// temporary file is open without sharing, so remove_stale_temporaries cannot delete it.
Attempt replace_once(const std::wstring& target, const std::string& bytes) {
  const std::wstring temp = widen(temporary_name(narrow(target), random_bits()));
  {
    Handle h(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.ok()) {
      DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return Attempt::Again;
      // No temporary file in this folder (no right to create files there), but the file itself
      // may be writable: write it in place, flushed, as the system's profile functions do. Not
      // atomic, so a crash during it can tear the file.
      DWORD attributes = GetFileAttributesW(target.c_str());
      if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
          !(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) &&
          write_in_place(target, bytes))
        return Attempt::Done;
      return Attempt::Refused;
    }
    bool ok = write_all(h.get(), bytes) && FlushFileBuffers(h.get());
    ok = h.close() && ok;
    if (!ok) {
      DeleteFileW(temp.c_str());
      return Attempt::Refused;
    }
  }
  if (MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return Attempt::Done;
  DWORD error = GetLastError();
  DeleteFileW(temp.c_str());
  // Another process's cleaner took the temporary file between its close and the rename.
  if (error == ERROR_FILE_NOT_FOUND) return Attempt::Again;
  // Another program holds the file open without delete sharing (a viewer, a scanner): the
  // rename cannot happen, but Windows' own profile functions would write in place, so do that.
  DWORD attributes = GetFileAttributesW(target.c_str());
  if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) ||
      attributes == INVALID_FILE_ATTRIBUTES || read_only(attributes))
    return Attempt::Refused;
  return write_in_place(target, bytes) ? Attempt::Done : Attempt::Refused;
}

constexpr int kReplaceAttempts = 8;

uint64_t join(DWORD high, DWORD low) { return (static_cast<uint64_t>(high) << 32) | low; }

uint64_t filetime(const LARGE_INTEGER& t) { return static_cast<uint64_t>(t.QuadPart); }

}  // namespace

bool Win32FileSystem::exists(const std::string& path) {
  return GetFileAttributesW(widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool Win32FileSystem::is_directory(const std::string& path) {
  DWORD attributes = GetFileAttributesW(widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::string> Win32FileSystem::read(const std::string& path) {
  Handle h(CreateFileW(widen(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!h.ok()) return std::nullopt;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(h.get(), &size)) return std::nullopt;
  std::string bytes;
  bytes.reserve(static_cast<size_t>(size.QuadPart));
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(h.get(), buffer, sizeof buffer, &got, nullptr)) return std::nullopt;
    if (got == 0) break;
    bytes.append(buffer, got);
  }
  return bytes;
}

std::optional<FileStamp> Win32FileSystem::stamp(const std::string& path) {
  Handle h(CreateFileW(widen(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.ok()) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h.get(), &info)) return std::nullopt;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
  FileStamp s;
  s.size = join(info.nFileSizeHigh, info.nFileSizeLow);
  s.write_time = join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
  // The change time joins the write time: SetFileTime can restore a write time, not this one.
  FILE_BASIC_INFO basic;
  if (GetFileInformationByHandleEx(h.get(), FileBasicInfo, &basic, sizeof basic)) {
    uint64_t change = filetime(basic.ChangeTime);
    s.write_time ^= (change << 32) | (change >> 32);
  }
  s.identity = join(info.nFileIndexHigh, info.nFileIndexLow) ^
               (static_cast<uint64_t>(info.dwVolumeSerialNumber) << 32);
  return s;
}

bool Win32FileSystem::replace(const std::string& path, const std::string& bytes) {
  const std::wstring target = widen(path);
  // Windows refuses to rename over a read-only file, Wine does not (and drops the attribute):
  // ask first, so that both refuse as the profile functions do.
  if (read_only(GetFileAttributesW(target.c_str()))) return false;
  for (int attempt = 0; attempt < kReplaceAttempts; ++attempt) {
    switch (replace_once(target, bytes)) {
      case Attempt::Done: return true;
      case Attempt::Refused: return false;
      case Attempt::Again: break;
    }
  }
  return false;
}

void Win32FileSystem::remove_stale_temporaries(const std::string& folder) {
  std::string base = folder;
  if (!base.empty() && base.back() != '\\' && base.back() != '/') base += '\\';
  for (const std::string& name : list(folder)) {
    // A temporary file that a live replace holds open shares no deletion: DeleteFileW fails.
    if (is_temporary_name(name)) DeleteFileW(widen(base + name).c_str());
  }
}

bool Win32FileSystem::rewrite_tail(const std::string& path, uint64_t keep_bytes,
                                   const std::string& tail) {
  Handle h(CreateFileW(widen(path).c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.ok()) return false;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(h.get(), &size) || keep_bytes > static_cast<uint64_t>(size.QuadPart))
    return false;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(keep_bytes);
  if (!SetFilePointerEx(h.get(), at, nullptr, FILE_BEGIN)) return false;
  // Cut first, then write: a kill in between leaves a prefix of the new content (the frame in
  // hand lost), where writing first could leave the old end behind a shorter tail.
  if (keep_bytes < static_cast<uint64_t>(size.QuadPart) && !SetEndOfFile(h.get())) return false;
  if (!write_all(h.get(), tail)) return false;
  return h.close();
}

bool Win32FileSystem::remove(const std::string& path) {
  return DeleteFileW(widen(path).c_str()) != 0;
}

bool Win32FileSystem::copy(const std::string& from, const std::string& to, bool fail_if_exists) {
  return CopyFileW(widen(from).c_str(), widen(to).c_str(), fail_if_exists ? TRUE : FALSE) != 0;
}

bool Win32FileSystem::create_directory(const std::string& path) {
  return CreateDirectoryW(widen(path).c_str(), nullptr) != 0;
}

std::vector<std::string> Win32FileSystem::list(const std::string& folder) {
  std::vector<std::string> names;
  std::wstring pattern = widen(folder);
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    std::wstring name = data.cFileName;
    if (name != L"." && name != L"..") names.push_back(narrow(name));
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return names;
}

}  // namespace qzr::win32
