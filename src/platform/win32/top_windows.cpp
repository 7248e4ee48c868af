// The top-level windows the recorder names and the player looks for again: their process's
// executable, class, title, rectangle and cloaking; raising and restoring them.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/desktop.h"
#include "platform/win32/dpi.h"
#include "platform/win32/screen_copy.h"
#include "platform/win32/wide.h"

namespace qzr::win32 {

namespace {

constexpr DWORD kCloakedAttribute = 14;  // DWMWA_CLOAKED
// The cache of what cannot change for a window is cleared when it grows beyond this.
constexpr size_t kKnownWindowsLimit = 4096;
// How long the monitors' DPIs serve: a recording names a window every few seconds, and a
// monitor plugged in or rescaled is rare.
constexpr ULONGLONG kMonitorsFreshMs = 30000;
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
  // Each call about another process's window is a round trip to Wine's server (10 to 100 us):
  // the rectangle, the visibility and the minimized state come in one, GetWindowInfo.
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  WINDOWINFO shape{};
  shape.cbSize = sizeof(shape);
  if (pid == 0 || !GetWindowInfo(window, &shape)) return std::nullopt;  // gone
  const RECT& r = shape.rcWindow;
  WindowInfo info;
  info.id = reinterpret_cast<uintptr_t>(window);
  info.process = pid;
  info.rect = {r.left, r.top, r.right - r.left, r.bottom - r.top};
  // The executable and the class cannot change for a window: asking the process for its image
  // every frame costs more than the rest of the look together under Wine.
  auto known = known_windows_.find(window);
  if (known == known_windows_.end() || known->second.process != pid) {
    if (known_windows_.size() >= kKnownWindowsLimit) known_windows_.clear();
    const std::string window_class = class_of(window);
    const bool shell = window == GetDesktopWindow() || window == GetShellWindow() || is_shell_class(window_class);
    known = known_windows_.insert_or_assign(window, KnownWindow{pid, image_of(pid), window_class, shell}).first;
  }
  info.image = known->second.image;
  info.window_class = known->second.window_class;
  info.shell = known->second.shell;
  // Without a message to the window: a hung program cannot hold the player or the recorder.
  wchar_t title[1024];
  const int n = InternalGetWindowText(window, title, static_cast<int>(std::size(title)));
  info.title = n > 0 ? narrow(title, n) : "";
  info.owner = reinterpret_cast<uintptr_t>(GetWindow(window, GW_OWNER));
  // A top-level window's own style says it: it has no parent to hide it.
  info.visible = (shape.dwStyle & WS_VISIBLE) != 0;
  info.cloaked = cloaked(window);
  info.minimized = (shape.dwStyle & WS_MINIMIZE) != 0;
  info.ours = pid == GetCurrentProcessId();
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

std::optional<WindowInfo> Win32Desktop::window_info(uintptr_t window) { return describe(reinterpret_cast<HWND>(window)); }

std::optional<ScreenRect> Win32Desktop::window_rect(uintptr_t window) {
  RECT r{};
  if (!GetWindowRect(reinterpret_cast<HWND>(window), &r)) return std::nullopt;
  return ScreenRect{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

int32_t Win32Desktop::window_dpi(uintptr_t window) {
  // MonitorFromWindow costs up to 0.3 ms under Wine and a look at every monitor more: the
  // monitors and their DPIs are looked at again after kMonitorsFreshMs, and the window's monitor
  // is the one its rectangle overlaps most (the nearest where it overlaps none), as
  // MonitorFromWindow chooses.
  const ULONGLONG now = GetTickCount64();
  if (monitor_dpis_.empty() || now - monitors_asked_ >= kMonitorsFreshMs) {
    monitor_dpis_.clear();
    for (const RECT& m : monitor_rects()) {
      const HMONITOR monitor = MonitorFromPoint({m.left, m.top}, MONITOR_DEFAULTTONEAREST);
      monitor_dpis_.push_back({m, static_cast<int32_t>(dpi_for_monitor(monitor))});
    }
    monitors_asked_ = now;
  }
  const std::optional<ScreenRect> rect = window_rect(window);
  if (!rect || monitor_dpis_.empty()) return primary_dpi();
  const int64_t left = rect->left, top = rect->top, right = left + rect->width, bottom = top + rect->height;
  const MonitorDpi* best = &monitor_dpis_.front();
  int64_t best_overlap = -1, best_distance = INT64_MAX;
  for (const MonitorDpi& m : monitor_dpis_) {
    const int64_t w = std::min<int64_t>(right, m.rect.right) - std::max<int64_t>(left, m.rect.left);
    const int64_t h = std::min<int64_t>(bottom, m.rect.bottom) - std::max<int64_t>(top, m.rect.top);
    const int64_t overlap = w > 0 && h > 0 ? w * h : 0;
    const int64_t dx = std::max<int64_t>({m.rect.left - right, left - m.rect.right, 0});
    const int64_t dy = std::max<int64_t>({m.rect.top - bottom, top - m.rect.bottom, 0});
    const int64_t distance = dx * dx + dy * dy;
    if (overlap > best_overlap || (overlap == 0 && best_overlap == 0 && distance < best_distance)) {
      best = &m;
      best_overlap = overlap;
      best_distance = distance;
    }
  }
  return best->dpi;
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
