// The real backend's primary DPI and its look at the window under a point: under Wine no window,
// ours or another process's, runs higher than this process, so no playback or click run is
// ever told its target runs elevated.
#include <gtest/gtest.h>

#include <windows.h>

#include "../e2e/driver/input_window.h"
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

Point centre_of(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST(Targets, AWindowOfOursIsFoundUnderItsPointAndDoesNotRunHigher) {
  e2e::InputWindow window;
  ASSERT_TRUE(window.hwnd());
  win32::Win32Desktop desktop;
  uintptr_t found = 0;
  ASSERT_TRUE(wait_for([&] {
    found = desktop.window_at(centre_of(window.hwnd()));
    return found == reinterpret_cast<uintptr_t>(window.hwnd());
  })) << found;
  EXPECT_FALSE(desktop.runs_higher(found));
}

TEST(Targets, AWindowOfAnotherProcessDoesNotRunHigherUnderWine) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  wchar_t command[] = L"notepad.exe";
  ASSERT_TRUE(CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
  struct Ended {
    PROCESS_INFORMATION& info;
    ~Ended() {
      TerminateProcess(info.hProcess, 0);
      WaitForSingleObject(info.hProcess, 5000);
      CloseHandle(info.hThread);
      CloseHandle(info.hProcess);
    }
  } ended{info};
  HWND other = nullptr;
  ASSERT_TRUE(wait_for([&] {
    other = FindWindowW(L"Notepad", nullptr);
    DWORD pid = 0;
    if (other) GetWindowThreadProcessId(other, &pid);
    return other && pid == info.dwProcessId && IsWindowVisible(other);
  })) << "notepad shows no window";
  win32::Win32Desktop desktop;
  EXPECT_FALSE(desktop.runs_higher(reinterpret_cast<uintptr_t>(other)));
  // The desktop behind every window belongs to another process too.
  EXPECT_FALSE(desktop.runs_higher(reinterpret_cast<uintptr_t>(GetDesktopWindow())));
}

TEST(Targets, ThePrimaryMonitorsDpiIsThePrefixs) {
  win32::Win32Desktop desktop;
  HDC dc = GetDC(nullptr);
  const int system_dpi = GetDeviceCaps(dc, LOGPIXELSX);
  ReleaseDC(nullptr, dc);
  EXPECT_EQ(desktop.primary_dpi(), system_dpi);
}

TEST(Targets, AnAreaHasTheDpiOfEachMonitorItCoversAndNoneOffThem) {
  win32::Win32Desktop desktop;
  const ScreenRect screen = desktop.virtual_screen();
  const std::vector<int32_t> all = desktop.area_dpis(screen);
  ASSERT_EQ(all.size(), static_cast<size_t>(GetSystemMetrics(SM_CMONITORS)));
  EXPECT_EQ(desktop.area_dpis({0, 0, 10, 10}), std::vector<int32_t>{desktop.primary_dpi()});
  EXPECT_TRUE(desktop.area_dpis({screen.left + screen.width, screen.top, 50, 50}).empty());
}

}  // namespace
}  // namespace qzr::seam
