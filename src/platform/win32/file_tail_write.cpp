// The tail write: the recorder's cheap write at the end of a file, into the file as last seen.
#include "platform/win32/files.h"

#include <windows.h>

#include "platform/win32/file_handle.h"
#include "platform/win32/file_stamps.h"
#include "platform/win32/wide.h"

namespace qzr::win32 {

TailWrite Win32FileSystem::rewrite_tail_of(const std::string& path, const std::optional<FileStamp>& expected,
                                            uint64_t& identity, uint64_t keep_bytes, const std::string& tail) {
  failure_ = {};
  auto refused = [this](DWORD error) {
    note_failure(error);
    return TailWrite::kRefused;
  };
  // A file that was seen must still be there: gone, it is not made anew here.
  FileHandle h(CreateFileW(widen(path).c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                           expected ? OPEN_EXISTING : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.ok()) {
    const DWORD error = GetLastError();
    return expected && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) ? TailWrite::kChanged
                                                                                        : refused(error);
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
    return refused(GetLastError());
  }
  if (keep_bytes > static_cast<uint64_t>(size.QuadPart)) return refused(0);
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(keep_bytes);
  if (!SetFilePointerEx(h.get(), at, nullptr, FILE_BEGIN)) return refused(GetLastError());
  // A shorter end is cut first, then written: a kill in between leaves a prefix of the new
  // content (the frame in hand lost), where writing first could leave the old end behind it.
  // A tail that reaches the old end covers it (an appended frame, a changed value of the
  // same length) and needs no cut.
  if (keep_bytes + tail.size() < static_cast<uint64_t>(size.QuadPart) && !SetEndOfFile(h.get()))
    return refused(GetLastError());
  if (!write_all(h.get(), tail)) return refused(GetLastError());
  if (!h.close()) return refused(GetLastError());
  identity = found.value_or(0);
  return TailWrite::kWritten;
}

}  // namespace qzr::win32
