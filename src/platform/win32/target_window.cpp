// Whether the window under a point belongs to a process that runs at a higher integrity level:
// Windows drops input synthesized for it, and SendInput still reports success.
#include <windows.h>

#include <optional>
#include <vector>

#include "platform/win32/desktop.h"

namespace qzr::win32 {

namespace {

// The mandatory label's RID (SECURITY_MANDATORY_MEDIUM_RID and so on); nothing when the token
// cannot be opened or read.
std::optional<DWORD> integrity_level(HANDLE process) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return std::nullopt;
  DWORD size = 0;
  GetTokenInformation(token, TokenIntegrityLevel, nullptr, 0, &size);
  std::optional<DWORD> level;
  if (size > 0) {
    std::vector<unsigned char> buffer(size);
    if (GetTokenInformation(token, TokenIntegrityLevel, buffer.data(), size, &size)) {
      const auto* label = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer.data());
      const UCHAR count = *GetSidSubAuthorityCount(label->Label.Sid);
      if (count > 0) level = *GetSidSubAuthority(label->Label.Sid, count - 1);
    }
  }
  CloseHandle(token);
  return level;
}

}  // namespace

uintptr_t Win32Desktop::window_at(Point p) {
  HWND window = WindowFromPoint({p.x, p.y});
  if (!window) return 0;
  // The recorder asks every frame: the root of the window found last is not asked again (each
  // call about another process's window is a round trip to Wine's server).
  if (window != last_child_) {
    HWND root = GetAncestor(window, GA_ROOT);
    last_child_ = window;
    last_root_ = root ? root : window;
  }
  return reinterpret_cast<uintptr_t>(last_root_);
}

bool Win32Desktop::runs_higher(uintptr_t window) {
  static const std::optional<DWORD> ours = integrity_level(GetCurrentProcess());
  if (!ours) return false;  // a system without integrity levels
  DWORD pid = 0;
  GetWindowThreadProcessId(reinterpret_cast<HWND>(window), &pid);
  if (pid == 0) return false;  // gone meanwhile
  if (pid == GetCurrentProcessId()) return false;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return true;
  const std::optional<DWORD> theirs = integrity_level(process);
  CloseHandle(process);
  return !theirs || *theirs > *ours;
}

}  // namespace qzr::win32
