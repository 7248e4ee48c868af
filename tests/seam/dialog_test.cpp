// Keyboard navigation stays alive while a wait pumps: inside a message box's own modal loop
// (as a hotkey handler that waits runs there) and in a form of ours.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "seam_support.h"

namespace qzr::seam {
namespace {

using win32::Win32Clock;
using win32::Win32MessagePump;

constexpr wchar_t kBoxTitle[] = L"seam message box";

// What the wait inside the box's modal loop saw; filled by a timer that fires there.
struct InsideBox {
  Win32Clock* clock = nullptr;
  Win32MessagePump* pump = nullptr;
  bool found_box = false;
  bool tab_moved_focus = false;
  bool closed_by_enter = false;
};
InsideBox g_inside;

BOOL CALLBACK cancel_dialog(HWND window, LPARAM) {
  wchar_t name[8];
  if (GetClassNameW(window, name, 8) == 6 && !std::wcscmp(name, L"#32770")) {
    PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
  }
  return TRUE;
}

std::wstring focus_text() {
  wchar_t text[32] = {};
  GetWindowTextW(GetFocus(), text, 32);
  return text;
}

// Runs inside the message box's modal loop, as a hotkey handler would, and waits with delay.
void CALLBACK act_in_box(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  KillTimer(hwnd, id);
  Win32Clock& clock = *g_inside.clock;
  Win32MessagePump& pump = *g_inside.pump;
  HWND box = nullptr;
  g_inside.found_box =
      delay_until(clock, pump, [&] { return (box = FindWindowW(L"#32770", kBoxTitle)) != nullptr; });
  if (!box) {
    EnumThreadWindows(GetCurrentThreadId(), cancel_dialog, 0);  // never leave the box open
    return;
  }
  SetForegroundWindow(box);
  delay_until(clock, pump, [&] { return GetForegroundWindow() == box && !focus_text().empty(); });
  const std::wstring first = focus_text();
  press(VK_TAB);
  g_inside.tab_moved_focus =
      delay_until(clock, pump, [&] { return !focus_text().empty() && focus_text() != first; });
  press(VK_RETURN);
  g_inside.closed_by_enter = delay_until(clock, pump, [&] { return !IsWindowVisible(box); });
  if (IsWindow(box) && IsWindowVisible(box)) PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
}

TEST(Dialogs, TabAndEnterWorkInAMessageBoxWhileAWaitPumpsInsideIt) {
  Win32Clock clock;
  Win32MessagePump pump(clock);
  discard_pending();
  g_inside = {&clock, &pump};
  CountingWindow timer_window;
  SetTimer(timer_window.hwnd(), 1, 50, act_in_box);
  const int answer = MessageBoxW(nullptr, L"Tab, then Enter", kBoxTitle, MB_YESNO | MB_SETFOREGROUND);
  ASSERT_TRUE(g_inside.found_box);
  EXPECT_TRUE(g_inside.tab_moved_focus) << "Tab from Yes to No";
  EXPECT_TRUE(g_inside.closed_by_enter);
  EXPECT_EQ(answer, IDNO) << "Enter answers with the button Tab moved to";
}

TEST(Dialogs, TabAndEscWorkInAControlParentFormWhileAWaitPumps) {
  Win32Clock clock;
  Win32MessagePump pump(clock);
  discard_pending();
  // WS_EX_CONTROLPARENT, as all our forms: the pump hands their keys to the dialog manager.
  CountingWindow form(WS_EX_CONTROLPARENT, WS_OVERLAPPEDWINDOW | WS_VISIBLE, L"seam form");
  int cancels = 0;
  form.on_command = [&](WORD id) { cancels += id == IDCANCEL; };
  const DWORD button = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
  HWND one = CreateWindowExW(0, L"BUTTON", L"one", button, 10, 10, 80, 25, form.hwnd(),
                             reinterpret_cast<HMENU>(0x1001), nullptr, nullptr);
  HWND two = CreateWindowExW(0, L"BUTTON", L"two", button, 10, 40, 80, 25, form.hwnd(),
                             reinterpret_cast<HMENU>(0x1002), nullptr, nullptr);
  SetForegroundWindow(form.hwnd());
  ASSERT_TRUE(delay_until(clock, pump, [&] { return GetForegroundWindow() == form.hwnd(); }));
  SetFocus(one);
  ASSERT_TRUE(delay_until(clock, pump, [&] { return GetFocus() == one; }));
  press(VK_TAB);
  EXPECT_TRUE(delay_until(clock, pump, [&] { return GetFocus() == two; }));
  press(VK_ESCAPE);
  EXPECT_TRUE(delay_until(clock, pump, [&] { return cancels == 1; })) << "Esc reaches the form as IDCANCEL";
}

}  // namespace
}  // namespace qzr::seam
