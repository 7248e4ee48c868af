/*
 * Asks a tab control about its tabs and clicks them. click_tab joins the other two functions:
 * tab_rect tells it where to click, and selected_tab whether the click took effect. The queries
 * are sent with a time-out, so a hung program makes them fail instead of blocking the test.
 */
#include "driver/tab_control.h"

#include <commctrl.h>

#include "driver/input.h"
#include "driver/wait_until.h"
#include "driver/windows_of.h"

namespace qzr::e2e {

namespace {

constexpr UINT kTimeoutMs = 5000;
constexpr int kClickAttempts = 3;

}  // namespace

int selected_tab(HWND tabs) {
  DWORD_PTR index = static_cast<DWORD_PTR>(-1);
  // The control itself answers -1 when no tab is selected, so a time-out and "none" look alike to
  // the caller.
  if (!SendMessageTimeoutW(tabs, TCM_GETCURSEL, 0, 0, SMTO_ABORTIFHUNG, kTimeoutMs, &index)) return -1;
  return static_cast<int>(index);
}

std::optional<RECT> tab_rect(HWND tabs, int index) {
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ, FALSE, process_of(tabs));
  if (!process) return std::nullopt;
  std::optional<RECT> result;
  if (void* remote = VirtualAllocEx(process, nullptr, sizeof(RECT), MEM_COMMIT, PAGE_READWRITE)) {
    DWORD_PTR ok = 0;
    RECT r{};
    SIZE_T read = 0;
    // `ok` is the control's own answer, which is zero for an index it does not have; the remote
    // rectangle counts only when it is set.
    if (SendMessageTimeoutW(tabs, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG,
                            kTimeoutMs, &ok) &&
        ok && ReadProcessMemory(process, remote, &r, sizeof r, &read) && read == sizeof r) {
      MapWindowPoints(tabs, nullptr, reinterpret_cast<POINT*>(&r), 2);
      result = r;
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  }
  CloseHandle(process);
  return result;
}

bool click_tab(HWND tabs, int index) {
  // A click on the tab that is already selected changes nothing, so repeating a lost click is
  // harmless.
  for (int attempt = 0; attempt < kClickAttempts; ++attempt) {
    // Measured again for each attempt, so a control that has moved since the last click is hit at
    // its new place.
    auto r = tab_rect(tabs, index);
    if (!r) return false;
    move_pointer({(r->left + r->right) / 2, (r->top + r->bottom) / 2});
    left_click();
    if (wait_until([&] { return selected_tab(tabs) == index; }, 2s)) return true;
  }
  return false;
}

}  // namespace qzr::e2e
