#pragma once
// The notification area and the taskbar of Wine's virtual desktop (explorer's "Shell_TrayWnd"),
// and popup menus.
#include <windows.h>

#include <optional>
#include <string>

namespace qzr::e2e {

// True while the shell holds an icon (owner, id): NIM_MODIFY that changes nothing succeeds only
// for an icon that was added and not deleted, and only while its owner window exists.
bool tray_icon_registered(HWND owner, UINT id);

// Finds the icon whose tip is `tip` in the notification area by pointing at each icon slot and
// waiting for the shell's tooltip; returns the screen point of the icon, with the pointer left
// on it. Wine's notification area lays icons out from the right end of the taskbar in slots of
// the small-icon size plus a 2-pixel border.
std::optional<POINT> locate_tray_icon(const std::string& tip);

// The visible popup menu (class "#32768") of process pid, waiting for it to appear.
HWND wait_popup_menu(DWORD pid);

// Clicks item `index` of a popup menu of `count` text items of equal height.
void click_menu_item(HWND menu, int index, int count);

// Whether the taskbar shows a button for a top-level window of pid. Wine's taskbar buttons
// carry the handle of their window as control identifier.
bool taskbar_button_shown(DWORD pid);

// The distance in pixels from a point to a rectangle (0 inside it).
int distance(POINT p, const RECT& r);

}  // namespace qzr::e2e
