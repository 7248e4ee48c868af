// The atomic replace (a flushed temporary file beside the target, renamed over it), the copy
// made the same way, and the removal of the temporary files a killed process left behind.
#include "platform/win32/files.h"

#include <windows.h>

#include <ntsecapi.h>  // RtlGenRandom: what std::random_device reads here, without its library code
#include <optional>

#include "platform/temporary_names.h"
#include "platform/win32/file_handle.h"
#include "platform/win32/wide.h"

namespace qzr::win32 {

namespace {

// Overwrites an existing file with bytes, flushed; error: why it failed.
bool write_in_place(const std::wstring& path, const std::string& bytes, DWORD& error) {
  FileHandle h(CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
  const bool ok = h.ok() && write_all(h.get(), bytes) && SetEndOfFile(h.get()) && FlushFileBuffers(h.get()) &&
                  h.close();
  if (!ok) error = GetLastError();
  return ok;
}

// Drawn afresh for every name: a later process with the same id never meets an earlier one's.
uint64_t random_bits() {
  uint64_t drawn = 0;
  RtlGenRandom(&drawn, sizeof drawn);
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return drawn ^ static_cast<uint64_t>(now.QuadPart) ^
         (static_cast<uint64_t>(GetCurrentProcessId()) << 20);
}

bool read_only(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

enum class Attempt { Done, Refused, Again, Held };

// One try of the atomic replace through a fresh temporary name. While it is written, the
// temporary file is open without sharing, so remove_stale_temporaries cannot delete it.
// error: why it was refused.
Attempt replace_once(const std::wstring& target, const std::string& bytes, DWORD& error) {
  const std::wstring temp = widen(temporary_name(narrow(target), random_bits()));
  {
    FileHandle h(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.ok()) {
      error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return Attempt::Again;
      // No temporary file in this folder (no right to create files there), but the file itself
      // may be writable: write it in place, flushed, as the system's profile functions do. Not
      // atomic, so a crash during it can tear the file.
      DWORD attributes = GetFileAttributesW(target.c_str());
      if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
          !(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) &&
          write_in_place(target, bytes, error))
        return Attempt::Done;
      return Attempt::Refused;
    }
    bool ok = write_all(h.get(), bytes) && FlushFileBuffers(h.get());
    if (!ok) error = GetLastError();
    if (!h.close() && ok) {
      error = GetLastError();
      ok = false;
    }
    if (!ok) {
      DeleteFileW(temp.c_str());
      return Attempt::Refused;
    }
  }
  if (MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return Attempt::Done;
  error = GetLastError();
  DeleteFileW(temp.c_str());
  // Another process's cleaner took the temporary file between its close and the rename.
  if (error == ERROR_FILE_NOT_FOUND) return Attempt::Again;
  // Another program holds the file open without delete sharing (a viewer, a scanner, a backup):
  // the rename cannot happen now.
  DWORD attributes = GetFileAttributesW(target.c_str());
  if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) ||
      attributes == INVALID_FILE_ATTRIBUTES || read_only(attributes))
    return Attempt::Refused;
  return Attempt::Held;
}

constexpr int kReplaceAttempts = 8;
// How long a held file is tried again before it is written in place, and how often: a scanner
// or a backup lets go within moments; an editor that keeps the file open does not.
constexpr ULONGLONG kHeldPatienceMs = 2000;
constexpr DWORD kHeldRetryMs = 20;

// Waits about ms, running only the messages sent to this thread, so that the low-level hooks
// it installed keep being called. A posted message could start a handler that enters the INI
// engine in the middle of this write (the clicker's start writes option.ini).
void wait_running_sent_messages(DWORD ms) {
  const ULONGLONG end = GetTickCount64() + ms;
  for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(end - now), QS_SENDMESSAGE, 0);
    MSG m;
    PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

}  // namespace

bool Win32FileSystem::replace(const std::string& path, const std::string& bytes) {
  failure_ = {};
  replaced_in_place_ = false;
  const std::wstring target = widen(path);
  // Windows refuses to rename over a read-only file, Wine does not (and drops the attribute):
  // ask first, so that both refuse as the profile functions do.
  if (read_only(GetFileAttributesW(target.c_str()))) {
    note_failure(ERROR_ACCESS_DENIED);
    return false;
  }
  DWORD error = 0;
  std::optional<ULONGLONG> held_since;
  for (int attempt = 0; attempt < kReplaceAttempts;) {
    switch (replace_once(target, bytes, error)) {
      case Attempt::Done: return true;
      case Attempt::Refused: note_failure(error); return false;
      case Attempt::Again: ++attempt; break;
      case Attempt::Held:
        if (!held_since) held_since = GetTickCount64();
        if (GetTickCount64() - *held_since < kHeldPatienceMs) {
          wait_running_sent_messages(kHeldRetryMs);
          break;
        }
        // Still held: Windows' own profile functions would write in place, so do that, and
        // say so, since a kill or a power cut during it can tear the file.
        if (!write_in_place(target, bytes, error)) {
          note_failure(error);
          return false;
        }
        replaced_in_place_ = true;
        return true;
    }
  }
  note_failure(error);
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

bool Win32FileSystem::copy(const std::string& from, const std::string& to, bool fail_if_exists) {
  // Copied straight over the target, a script is torn when the program dies meanwhile: copy
  // beside it under a name no other copy holds (CopyFileW refuses an existing one), flush,
  // then rename over, so the target is always the old file or the new one.
  failure_ = {};
  const std::wstring source = widen(from), target = widen(to);
  std::wstring temp;
  for (int attempt = 0;; ++attempt) {
    // The form remove_stale_temporaries knows, so that a copy cut short by a kill goes too.
    temp = widen(temporary_name(to, random_bits()));
    if (CopyFileW(source.c_str(), temp.c_str(), TRUE)) break;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
      if (attempt < 100) continue;
    } else {
      // A copy that found no room leaves the file it began (Wine: empty); the name was ours.
      DeleteFileW(temp.c_str());
    }
    note_failure(error);
    return false;
  }
  // The copy takes the source's attributes; a read-only one could be neither flushed nor replaced.
  const DWORD attributes = GetFileAttributesW(temp.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    SetFileAttributesW(temp.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  bool flushed = false;
  {
    FileHandle h(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    flushed = h.ok() && FlushFileBuffers(h.get()) && h.close();
  }
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (fail_if_exists ? 0 : MOVEFILE_REPLACE_EXISTING);
  if (flushed && MoveFileExW(temp.c_str(), target.c_str(), flags)) return true;
  note_failure(GetLastError());
  DeleteFileW(temp.c_str());
  return false;
}

}  // namespace qzr::win32
