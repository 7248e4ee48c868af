// The top-level windows the recorder names and the player looks for again: their process's
// executable, class, title, rectangle and cloaking; raising and restoring them.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/desktop.h"
#include "platform/win32/dpi.h"
#include "platform/win32/wide.h"

namespace qzr::win32 {

namespace {

constexpr DWORD kCloakedAttribute = 14;  // DWMWA_CLOAKED
// The cache of what cannot change for a window is cleared when it grows beyond this.
constexpr size_t kKnownWindowsLimit = 4096;
// How long a raise the system took may take to make the window the foreground one.
constexpr ULONGLONG kRaiseSettleMs = 500;

// Nothing where the system has no desktop window manager (Wine answers or refuses).
bool cloaked(HWND window) {
  using GetAttribute = HRESULT(WINAPI*)(HWND, DWORD, void*, DWORD);
  static const GetAttribute get_attribute = [] {
    HMODULE dwm = LoadLibraryW(L"dwmapi.dll");
    return dwm ? reinterpret_cast<GetAttribute>(reinterpret_cast<void*>(GetProcAddress(dwm, "DwmGetWindowAttribute")))
               : nullptr;
  }();
  DWORD value = 0;
  return get_attribute && SUCCEEDED(get_attribute(window, kCloakedAttribute, &value, sizeof(value))) && value != 0;
}

std::string image_of(DWORD pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return "";
  wchar_t path[MAX_PATH * 2];
  DWORD size = static_cast<DWORD>(std::size(path));
  std::string image;
  if (QueryFullProcessImageNameW(process, 0, path, &size)) {
    std::wstring full(path, size);
    const size_t slash = full.find_last_of(L"\\/");
    image = narrow(slash == std::wstring::npos ? full : full.substr(slash + 1));
  }
  CloseHandle(process);
  return image;
}

std::string class_of(HWND window) {
  wchar_t name[256];
  const int n = GetClassNameW(window, name, static_cast<int>(std::size(name)));
  return n > 0 ? narrow(name, n) : "";
}

bool is_shell_class(const std::string& c) {
  return c == "Progman" || c == "WorkerW" || c == "Shell_TrayWnd" || c == "Shell_SecondaryTrayWnd";
}

BOOL CALLBACK collect(HWND window, LPARAM out) {
  if (IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(out)->push_back(window);
  return TRUE;
}

}  // namespace

std::optional<WindowInfo> Win32Desktop::describe(HWND window) {
  RECT r{};
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == 0 || !GetWindowRect(window, &r)) return std::nullopt;  // gone
  WindowInfo info;
  info.id = reinterpret_cast<uintptr_t>(window);
  info.process = pid;
  info.rect = {r.left, r.top, r.right - r.left, r.bottom - r.top};
  // The executable and the class cannot change for a window: asking the process for its image
  // every frame costs more than the rest of the look together under Wine.
  auto known = known_windows_.find(window);
  if (known == known_windows_.end() || known->second.process != pid) {
    if (known_windows_.size() >= kKnownWindowsLimit) known_windows_.clear();
    known = known_windows_.insert_or_assign(window, KnownWindow{pid, image_of(pid), class_of(window)}).first;
  }
  info.image = known->second.image;
  info.window_class = known->second.window_class;
  // Without a message to the window: a hung program cannot hold the player or the recorder.
  wchar_t title[1024];
  const int n = InternalGetWindowText(window, title, static_cast<int>(std::size(title)));
  info.title = n > 0 ? narrow(title, n) : "";
  info.owner = reinterpret_cast<uintptr_t>(GetWindow(window, GW_OWNER));
  info.visible = IsWindowVisible(window) != FALSE;
  info.cloaked = cloaked(window);
  info.minimized = IsIconic(window) != FALSE;
  info.ours = pid == GetCurrentProcessId();
  info.shell = window == GetDesktopWindow() || window == GetShellWindow() || is_shell_class(info.window_class);
  return info;
}

std::vector<WindowInfo> Win32Desktop::top_level_windows() {
  std::vector<HWND> windows;
  EnumWindows(collect, reinterpret_cast<LPARAM>(&windows));
  std::vector<WindowInfo> out;
  out.reserve(windows.size());
  for (HWND w : windows)
    if (auto info = describe(w)) out.push_back(std::move(*info));
  return out;
}

std::optional<WindowInfo> Win32Desktop::window_info(uintptr_t window) {
  HWND w = reinterpret_cast<HWND>(window);
  if (!IsWindow(w)) return std::nullopt;
  return describe(w);
}

std::optional<ScreenRect> Win32Desktop::window_rect(uintptr_t window) {
  RECT r{};
  if (!GetWindowRect(reinterpret_cast<HWND>(window), &r)) return std::nullopt;
  return ScreenRect{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

int32_t Win32Desktop::window_dpi(uintptr_t window) {
  return static_cast<int32_t>(dpi_for_monitor(MonitorFromWindow(reinterpret_cast<HWND>(window), MONITOR_DEFAULTTONEAREST)));
}

ScreenRect Win32Desktop::primary_monitor() {
  return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

uintptr_t Win32Desktop::foreground_window() { return reinterpret_cast<uintptr_t>(GetForegroundWindow()); }

void Win32Desktop::restore_window(uintptr_t window) {
  HWND w = reinterpret_cast<HWND>(window);
  if (IsIconic(w)) ShowWindow(w, SW_RESTORE);
}

namespace {

bool always_on_top(HWND w) { return (GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

// The window, or one it owns, is the first visible top-level window of its band (always on top
// or not): no other window of that band stands over it.
bool in_front(HWND w) {
  const bool band = always_on_top(w);
  for (HWND at = GetTopWindow(nullptr); at; at = GetWindow(at, GW_HWNDNEXT)) {
    if (!IsWindowVisible(at) || always_on_top(at) != band) continue;
    return at == w || GetWindow(at, GW_OWNER) == w;
  }
  return false;
}

}  // namespace

bool Win32Desktop::raise_window(uintptr_t window) {
  HWND w = reinterpret_cast<HWND>(window);
  if (!SetForegroundWindow(w)) return false;  // refused: Windows only flashes its taskbar button
  // Under Wine the foreground moves to another process's window without bringing it in front of
  // the others: a click would still land on the window that was. So it is brought up as well,
  // and both are waited for (another thread's window takes them a moment later, through its
  // own queue).
  BringWindowToTop(w);
  const ULONGLONG until = GetTickCount64() + kRaiseSettleMs;
  while (GetForegroundWindow() != w || !in_front(w)) {
    if (GetTickCount64() > until || !IsWindow(w)) return false;
    Sleep(1);
  }
  return true;
}

}  // namespace qzr::win32
