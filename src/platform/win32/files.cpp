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

// What one look at a path gives.
struct FileTimes {
  uint64_t size = 0;
  uint64_t write = 0;   // 100 ns units since 1601
  uint64_t change = 0;  // 0 where the look does not give it
  DWORD attributes = 0;
};

// ntdll's own look at a path (what GetFileAttributesExW calls), which also gives the change time.
struct NetworkOpenInfo {
  LARGE_INTEGER creation, last_access, last_write, change, allocation_size, end_of_file;
  ULONG attributes;
};
struct NtString {
  USHORT length, maximum_length;
  PWSTR buffer;
};
struct NtObjectAttributes {
  ULONG length;
  HANDLE root;
  NtString* name;
  ULONG attributes;
  PVOID security_descriptor, security_quality_of_service;
};
struct IoStatus {
  union {
    LONG status;
    PVOID pointer;
  };
  ULONG_PTR information;
};
using QueryFullAttributesFn = LONG(WINAPI*)(NtObjectAttributes*, NetworkOpenInfo*);
using DosPathToNtPathFn = BOOLEAN(WINAPI*)(PCWSTR, NtString*, PWSTR*, PVOID);
using FreeStringFn = void(WINAPI*)(NtString*);
using QueryInformationFileFn = LONG(WINAPI*)(HANDLE, IoStatus*, PVOID, ULONG, ULONG);
using PreciseTimeFn = void(WINAPI*)(LPFILETIME);
constexpr ULONG kCaseInsensitive = 0x40;
constexpr ULONG kFileBasicInformation = 4;
constexpr ULONG kFileStandardInformation = 5;
constexpr ULONG kFileInternalInformation = 6;
struct BasicInfo {
  LARGE_INTEGER creation, last_access, last_write, change;
  ULONG attributes;
};
struct StandardInfo {
  LARGE_INTEGER allocation_size, end_of_file;
  ULONG links;
  BOOLEAN delete_pending, directory;
};

struct Ntdll {
  QueryFullAttributesFn query_full_attributes = nullptr;
  DosPathToNtPathFn dos_path_to_nt_path = nullptr;
  FreeStringFn free_string = nullptr;
  QueryInformationFileFn query_information_file = nullptr;
  PreciseTimeFn precise_time = nullptr;  // Windows 8 and later
  Ntdll() {
    HMODULE nt = GetModuleHandleW(L"ntdll.dll");
    auto get = [](HMODULE m, const char* name) {
      return reinterpret_cast<void*>(GetProcAddress(m, name));
    };
    query_full_attributes = reinterpret_cast<QueryFullAttributesFn>(get(nt, "NtQueryFullAttributesFile"));
    dos_path_to_nt_path = reinterpret_cast<DosPathToNtPathFn>(get(nt, "RtlDosPathNameToNtPathName_U"));
    free_string = reinterpret_cast<FreeStringFn>(get(nt, "RtlFreeUnicodeString"));
    query_information_file = reinterpret_cast<QueryInformationFileFn>(get(nt, "NtQueryInformationFile"));
    precise_time = reinterpret_cast<PreciseTimeFn>(
        get(GetModuleHandleW(L"kernel32.dll"), "GetSystemTimePreciseAsFileTime"));
  }
  bool full_look() const { return query_full_attributes && dos_path_to_nt_path && free_string; }
};

const Ntdll& ntdll() {
  static const Ntdll functions;
  return functions;
}

bool look(const std::wstring& path, FileTimes& t) {
  const Ntdll& nt = ntdll();
  if (nt.full_look()) {
    NtString name{};
    if (nt.dos_path_to_nt_path(path.c_str(), &name, nullptr, nullptr)) {
      NtObjectAttributes object{sizeof(NtObjectAttributes), nullptr, &name, kCaseInsensitive,
                                nullptr, nullptr};
      NetworkOpenInfo info{};
      const LONG status = nt.query_full_attributes(&object, &info);
      nt.free_string(&name);
      if (status < 0) return false;
      t.size = static_cast<uint64_t>(info.end_of_file.QuadPart);
      t.write = static_cast<uint64_t>(info.last_write.QuadPart);
      t.change = static_cast<uint64_t>(info.change.QuadPart);
      t.attributes = info.attributes;
      return true;
    }
  }
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
  t.size = join(data.nFileSizeHigh, data.nFileSizeLow);
  t.write = join(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime);
  t.attributes = data.dwFileAttributes;
  return true;
}

// One tick of the clock that dates changes: Windows' system time moves in steps of up to
// 15.6 ms, Linux's coarse clock (what Wine reports) in steps of up to 10 ms; twice that for
// safety. Times in whole seconds come from a file system that keeps no finer ones (FAT and
// exFAT keep write times in 2 s steps and no change time; so do ext3, and shares that serve
// such times): there the tick is two seconds.
constexpr uint64_t kFineTick = 32 * 10000;
constexpr uint64_t kCoarseTick = 2000 * 10000 + kFineTick;
constexpr uint64_t kSecond = 1000 * 10000;

// True when the file's last change lies more than a tick before now, so that a change from now
// on gets later times whatever the file system's clock does.
bool times_settled(const FileTimes& t) {
  FILETIME now_ft;
  if (ntdll().precise_time) ntdll().precise_time(&now_ft);
  else GetSystemTimeAsFileTime(&now_ft);
  const uint64_t now = join(now_ft.dwHighDateTime, now_ft.dwLowDateTime);
  const uint64_t latest = std::max(t.write, t.change);
  const bool coarse = t.write % kSecond == 0 && t.change % kSecond == 0;
  const uint64_t tick = coarse ? kCoarseTick : kFineTick;
  return now > latest && now - latest > tick;
}

// The file index, without the volume serial (which Wine reads from the device: milliseconds).
std::optional<uint64_t> identity_of(HANDLE h) {
  const Ntdll& nt = ntdll();
  if (nt.query_information_file) {
    IoStatus io{};
    LARGE_INTEGER index{};
    if (nt.query_information_file(h, &io, &index, sizeof index, kFileInternalInformation) >= 0)
      return static_cast<uint64_t>(index.QuadPart);
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) return std::nullopt;
  return join(info.nFileIndexHigh, info.nFileIndexLow);
}

// The look at the path, taken on an open handle instead: the same times and size, where the
// system gives both; a few microseconds against a path look's ten under Wine.
bool look(HANDLE h, FileTimes& t) {
  const Ntdll& nt = ntdll();
  if (!nt.full_look() || !nt.query_information_file) return false;
  IoStatus io{};
  BasicInfo basic{};
  StandardInfo standard{};
  if (nt.query_information_file(h, &io, &basic, sizeof basic, kFileBasicInformation) < 0 ||
      nt.query_information_file(h, &io, &standard, sizeof standard, kFileStandardInformation) < 0)
    return false;
  t.size = static_cast<uint64_t>(standard.end_of_file.QuadPart);
  t.write = static_cast<uint64_t>(basic.last_write.QuadPart);
  t.change = static_cast<uint64_t>(basic.change.QuadPart);
  t.attributes = basic.attributes;
  return true;
}

FileStamp stamp_of(const FileTimes& t) {
  FileStamp s;
  s.size = t.size;
  // The change time joins the write time: SetFileTime can restore a write time, not this one,
  // and a rename gives the file a new one.
  s.write_time = t.write ^ ((t.change << 32) | (t.change >> 32));
  s.complete = times_settled(t);
  return s;
}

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

std::optional<std::string> Win32FileSystem::read_range(const std::string& path, uint64_t offset,
                                                       size_t size) {
  Handle h(CreateFileW(widen(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.ok()) return std::nullopt;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset);
  if (!SetFilePointerEx(h.get(), at, nullptr, FILE_BEGIN)) return std::nullopt;
  std::string bytes(size, '\0');
  size_t got = 0;
  while (got < size) {
    const DWORD want = static_cast<DWORD>(std::min<size_t>(size - got, 1u << 24));
    DWORD n = 0;
    if (!ReadFile(h.get(), bytes.data() + got, want, &n, nullptr)) return std::nullopt;
    if (n == 0) break;
    got += n;
  }
  bytes.resize(got);
  return bytes;
}

std::optional<FileStamp> Win32FileSystem::stamp(const std::string& path) {
  const std::wstring wide = widen(path);
  FileTimes t;
  if (!look(wide, t) || (t.attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
  return stamp_of(t);
}

std::optional<uint64_t> Win32FileSystem::identity(const std::string& path) {
  Handle h(CreateFileW(widen(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.ok()) return std::nullopt;
  return identity_of(h.get());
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

TailWrite Win32FileSystem::rewrite_tail_of(const std::string& path, const std::optional<FileStamp>& expected,
                                            uint64_t& identity, uint64_t keep_bytes, const std::string& tail) {
  // A file that was seen must still be there: gone, it is not made anew here.
  Handle h(CreateFileW(widen(path).c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                       expected ? OPEN_EXISTING : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.ok()) {
    const DWORD error = GetLastError();
    return expected && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) ? TailWrite::kChanged
                                                                                        : TailWrite::kRefused;
  }
  FileTimes t;
  const bool looked = look(h.get(), t);
  if (expected) {
    // Where the handle gives no look, the path's look stands in.
    const std::optional<FileStamp> now = looked ? std::optional<FileStamp>(stamp_of(t)) : stamp(path);
    if (now != expected) return TailWrite::kChanged;
  }
  std::optional<uint64_t> found = identity_of(h.get());
  if (identity != 0 && found && *found != identity) return TailWrite::kChanged;
  LARGE_INTEGER size;
  if (looked) {
    size.QuadPart = static_cast<LONGLONG>(t.size);
  } else if (!GetFileSizeEx(h.get(), &size)) {
    return TailWrite::kRefused;
  }
  if (keep_bytes > static_cast<uint64_t>(size.QuadPart)) return TailWrite::kRefused;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(keep_bytes);
  if (!SetFilePointerEx(h.get(), at, nullptr, FILE_BEGIN)) return TailWrite::kRefused;
  // A shorter end is cut first, then written: a kill in between leaves a prefix of the new
  // content (the frame in hand lost), where writing first could leave the old end behind it.
  // A tail that reaches the old end covers it (an appended frame, a changed value of the
  // same length) and needs no cut.
  if (keep_bytes + tail.size() < static_cast<uint64_t>(size.QuadPart) && !SetEndOfFile(h.get()))
    return TailWrite::kRefused;
  if (!write_all(h.get(), tail)) return TailWrite::kRefused;
  if (!h.close()) return TailWrite::kRefused;
  identity = found.value_or(0);
  return TailWrite::kWritten;
}

bool Win32FileSystem::remove(const std::string& path) {
  return DeleteFileW(widen(path).c_str()) != 0;
}

bool Win32FileSystem::copy(const std::string& from, const std::string& to, bool fail_if_exists) {
  // Copied straight over the target, a script is torn when the program dies meanwhile: copy
  // beside it under a name no other copy holds (CopyFileW refuses an existing one), flush,
  // then rename over, so the target is always the old file or the new one.
  const std::wstring source = widen(from), target = widen(to);
  std::wstring temp;
  for (int attempt = 0;; ++attempt) {
    // The form remove_stale_temporaries knows, so that a copy cut short by a kill goes too.
    temp = widen(temporary_name(to, random_bits()));
    if (CopyFileW(source.c_str(), temp.c_str(), TRUE)) break;
    const DWORD error = GetLastError();
    if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt == 100) return false;
  }
  // The copy takes the source's attributes; a read-only one could be neither flushed nor replaced.
  const DWORD attributes = GetFileAttributesW(temp.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    SetFileAttributesW(temp.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  bool flushed = false;
  {
    Handle h(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    flushed = h.ok() && FlushFileBuffers(h.get()) && h.close();
  }
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (fail_if_exists ? 0 : MOVEFILE_REPLACE_EXISTING);
  if (flushed && MoveFileExW(temp.c_str(), target.c_str(), flags)) return true;
  DeleteFileW(temp.c_str());
  return false;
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
