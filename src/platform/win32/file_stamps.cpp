// File stamps and identities: one look at a path or at an open handle, through ntdll where it
// gives the change time too, and when such a look proves later changes.
#include "platform/win32/files.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/file_handle.h"
#include "platform/win32/file_stamps.h"
#include "platform/win32/wide.h"

namespace qzr::win32 {

namespace {

uint64_t join(DWORD high, DWORD low) { return (static_cast<uint64_t>(high) << 32) | low; }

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

}  // namespace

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

std::optional<FileStamp> Win32FileSystem::stamp(const std::string& path) {
  const std::wstring wide = widen(path);
  FileTimes t;
  if (!look(wide, t) || (t.attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
  return stamp_of(t);
}

std::optional<uint64_t> Win32FileSystem::identity(const std::string& path) {
  FileHandle h(CreateFileW(widen(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.ok()) return std::nullopt;
  return identity_of(h.get());
}

}  // namespace qzr::win32
