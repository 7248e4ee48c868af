// The real backend's top-level windows as the recorder names them and the player finds them:
// the executable, class, title (any Unicode) and rectangle, the z-order, the owner, the
// desktop as the shell, and raising, restoring and the monitor's DPI.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>

#include "../e2e/driver/named_window.h"
#include "core/text.h"
#include "platform/win32/desktop.h"

namespace qzr::seam {
namespace {

bool wait_for(const std::function<bool()>& done, DWORD ms = 15000) {
  const ULONGLONG until = GetTickCount64() + ms;
  while (!done()) {
    if (GetTickCount64() > until) return false;
    Sleep(20);
  }
  return true;
}

uintptr_t id_of(HWND w) { return reinterpret_cast<uintptr_t>(w); }

std::optional<WindowInfo> listed(win32::Win32Desktop& desktop, HWND w, size_t* index = nullptr) {
  const std::vector<WindowInfo> all = desktop.top_level_windows();
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].id != id_of(w)) continue;
    if (index) *index = i;
    return all[i];
  }
  return std::nullopt;
}

// A line break, an emoji and Chinese: what the recorder must carry through.
const wchar_t kTitle[] = L"\u8bb0\u4e8b \U0001F600\r\nline";
const char kTitleUtf8[] = "\xe8\xae\xb0\xe4\xba\x8b \xf0\x9f\x98\x80\r\nline";

TEST(Windows, AWindowOfOursIsListedWithItsExecutableClassTitleAndRectangle) {
  e2e::NamedWindow window({L"QzrSeamNamed", kTitle, {210, 160, 610, 400}, true});
  win32::Win32Desktop desktop;
  std::optional<WindowInfo> info;
  ASSERT_TRUE(wait_for([&] { return (info = listed(desktop, window.hwnd())).has_value(); }));
  EXPECT_EQ(to_lower_ascii(info->image), "qzr_seam.exe");
  EXPECT_EQ(info->window_class, "QzrSeamNamed");
  EXPECT_EQ(info->title, kTitleUtf8);
  const RECT r = window.rect();
  EXPECT_EQ(info->rect, (ScreenRect{r.left, r.top, r.right - r.left, r.bottom - r.top}));
  EXPECT_EQ(info->process, GetCurrentProcessId());
  EXPECT_TRUE(info->ours);
  EXPECT_TRUE(info->visible);
  EXPECT_FALSE(info->shell);
  EXPECT_FALSE(info->cloaked);
  EXPECT_EQ(desktop.window_info(id_of(window.hwnd())), info);
  EXPECT_EQ(desktop.window_rect(id_of(window.hwnd())), info->rect);

  // A move shows at once, in the rectangle and the full look alike.
  window.move_to(300, 220);
  ASSERT_TRUE(wait_for([&] { return desktop.window_rect(id_of(window.hwnd()))->left == 300; }));
  EXPECT_EQ(desktop.window_info(id_of(window.hwnd()))->rect.top, 220);

  // Gone: neither is there any more, and the list leaves it out.
  const HWND gone = window.hwnd();
  window.close();
  EXPECT_EQ(desktop.window_info(id_of(gone)), std::nullopt);
  EXPECT_EQ(desktop.window_rect(id_of(gone)), std::nullopt);
  EXPECT_EQ(listed(desktop, gone), std::nullopt);
}

TEST(Windows, AHiddenWindowIsNotListedAndTheListGoesFromTheTopmostDown) {
  e2e::NamedWindow lower({L"QzrSeamNamed", L"lower", {100, 100, 300, 300}, true});
  e2e::NamedWindow upper({L"QzrSeamNamed", L"upper", {150, 150, 350, 350}, true});
  e2e::NamedWindow hidden({L"QzrSeamNamed", L"hidden", {150, 150, 350, 350}, false});
  win32::Win32Desktop desktop;
  ASSERT_TRUE(wait_for([&] { return listed(desktop, lower.hwnd()) && listed(desktop, upper.hwnd()); }));
  size_t lower_at = 0, upper_at = 0;
  ASSERT_TRUE(wait_for([&] {
    listed(desktop, lower.hwnd(), &lower_at);
    listed(desktop, upper.hwnd(), &upper_at);
    return upper_at < lower_at;
  })) << upper_at << " " << lower_at;
  EXPECT_EQ(listed(desktop, hidden.hwnd()), std::nullopt);
  // Not listed, but still a window to look at.
  ASSERT_TRUE(desktop.window_info(id_of(hidden.hwnd())));
  EXPECT_FALSE(desktop.window_info(id_of(hidden.hwnd()))->visible);

  // Raised, the lower one comes first and is the foreground window.
  ASSERT_TRUE(desktop.raise_window(id_of(lower.hwnd())));
  EXPECT_EQ(desktop.foreground_window(), id_of(lower.hwnd()));
  ASSERT_TRUE(wait_for([&] {
    listed(desktop, lower.hwnd(), &lower_at);
    listed(desktop, upper.hwnd(), &upper_at);
    return lower_at < upper_at;
  })) << upper_at << " " << lower_at;
  EXPECT_EQ(desktop.window_at({200, 200}), id_of(lower.hwnd()));
}

TEST(Windows, AnOwnedWindowNamesItsOwnerAndAMinimizedOneIsRestored) {
  e2e::NamedWindow main({L"QzrSeamNamed", L"main", {100, 100, 300, 300}, true});
  HWND owned = CreateWindowExW(0, L"STATIC", L"owned", WS_POPUP | WS_VISIBLE, 120, 120, 50, 50, main.hwnd(), nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(owned);
  win32::Win32Desktop desktop;
  EXPECT_EQ(desktop.window_info(id_of(owned))->owner, id_of(main.hwnd()));
  EXPECT_EQ(desktop.window_info(id_of(main.hwnd()))->owner, 0u);
  DestroyWindow(owned);

  ShowWindow(main.hwnd(), SW_MINIMIZE);
  ASSERT_TRUE(wait_for([&] { return desktop.window_info(id_of(main.hwnd()))->minimized; }));
  desktop.restore_window(id_of(main.hwnd()));
  EXPECT_TRUE(wait_for([&] { return !desktop.window_info(id_of(main.hwnd()))->minimized; }));
}

TEST(Windows, TheDesktopIsTheShellAndAnotherProcesssWindowNamesItsExecutable) {
  win32::Win32Desktop desktop;
  const std::optional<WindowInfo> root = desktop.window_info(id_of(GetDesktopWindow()));
  ASSERT_TRUE(root);
  EXPECT_TRUE(root->shell);

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  wchar_t command[] = L"notepad.exe";
  ASSERT_TRUE(CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
  struct Ended {
    PROCESS_INFORMATION& p;
    ~Ended() {
      TerminateProcess(p.hProcess, 0);
      WaitForSingleObject(p.hProcess, 5000);
      CloseHandle(p.hThread);
      CloseHandle(p.hProcess);
    }
  } ended{process};
  std::optional<WindowInfo> notepad;
  ASSERT_TRUE(wait_for([&] {
    for (const WindowInfo& w : desktop.top_level_windows())
      if (w.process == process.dwProcessId && w.window_class == "Notepad") notepad = w;
    return notepad.has_value();
  })) << "notepad lists no window";
  EXPECT_EQ(to_lower_ascii(notepad->image), "notepad.exe");
  EXPECT_FALSE(notepad->ours);
  EXPECT_FALSE(notepad->shell);
}

TEST(Windows, AWindowsDpiIsItsMonitorsAndThePrimaryMonitorStartsAtTheOrigin) {
  e2e::NamedWindow window({L"QzrSeamNamed", L"dpi", {100, 100, 300, 300}, true});
  win32::Win32Desktop desktop;
  HDC dc = GetDC(nullptr);
  const int system_dpi = GetDeviceCaps(dc, LOGPIXELSX);
  ReleaseDC(nullptr, dc);
  // One monitor in the prefix: its DPI is the system's, 96 or the prefix's LogPixels.
  EXPECT_EQ(desktop.window_dpi(id_of(window.hwnd())), system_dpi);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor));
  ASSERT_TRUE(monitor.dwFlags & MONITORINFOF_PRIMARY);
  const RECT& m = monitor.rcMonitor;
  EXPECT_EQ(desktop.primary_monitor(), (ScreenRect{m.left, m.top, m.right - m.left, m.bottom - m.top}));
}

}  // namespace
}  // namespace qzr::seam
