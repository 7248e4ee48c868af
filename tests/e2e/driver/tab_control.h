#pragma once
// Tab controls (SysTabControl32) of another process: which tab is selected, and a user's click
// on a tab. A click is what makes the control notify its parent (TCN_SELCHANGE); selecting by
// message (TCM_SETCURSEL) would not.
#include <windows.h>

#include <optional>

namespace qzr::e2e {

// The selected tab's index, or -1.
int selected_tab(HWND tabs);

// The tab's bounds in screen pixels. TCM_GETITEMRECT writes into memory of the process that owns
// the control, so the rectangle is allocated there and read back.
std::optional<RECT> tab_rect(HWND tabs, int index);

// Clicks the middle of tab `index` with injected input until the control shows it selected;
// false when it still does not after a few clicks.
bool click_tab(HWND tabs, int index);

}  // namespace qzr::e2e
