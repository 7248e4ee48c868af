/*
 * Finds tray icons, menu items and taskbar buttons from the outside, through window lookups,
 * tooltips and pointer moves. locate_tray_icon hovers over one icon slot after another until the
 * expected tooltip appears. wait_popup_menu returns the menu window that click_menu_item takes.
 * Points and rectangles are in screen pixels throughout.
 */
#include "driver/tray.h"

#include <shellapi.h>

#include <algorithm>
#include <vector>

#include "driver/input.h"
#include "driver/settle.h"
#include "driver/wait_until.h"
#include "driver/windows_of.h"

namespace qzr::e2e {

namespace {

constexpr int kIconBorder = 2;
constexpr int kSlotsSearched = 4;

// A left click at `p` whose button events each carry the point (absolute move with the button).
void left_click_at(POINT p) {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  INPUT in[2] = {};
  const DWORD buttons[2] = {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
  for (int i = 0; i < 2; ++i) {
    in[i].type = INPUT_MOUSE;
    in[i].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons[i];
    // Scales a pixel to the 65536 steps of absolute input; adding w / 2 rounds to the nearest
    // step. On a screen 1920 wide, x = 960 becomes 32768.
    in[i].mi.dx = (p.x * 65536 + w / 2) / w;
    in[i].mi.dy = (p.y * 65536 + h / 2) / h;
  }
  SendInput(2, in, sizeof(INPUT));
}

HWND taskbar() { return FindWindowW(L"Shell_TrayWnd", nullptr); }

HWND visible_tooltip(DWORD shell_pid) {
  return visible_top_level_window(shell_pid, L"tooltips_class32");
}

struct ButtonQuery {
  std::vector<HWND> owners;
  bool shown = false;
};

BOOL CALLBACK match_button(HWND button, LPARAM param) {
  auto& q = *reinterpret_cast<ButtonQuery*>(param);
  if (!IsWindowVisible(button)) return TRUE;
  const auto id = static_cast<UINT>(GetDlgCtrlID(button));
  for (HWND owner : q.owners)
    if (id == static_cast<UINT>(reinterpret_cast<UINT_PTR>(owner))) q.shown = true;
  return q.shown ? FALSE : TRUE;
}

}  // namespace

bool tray_icon_registered(HWND owner, UINT id) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = owner;
  data.uID = id;
  // With no flags set the call changes nothing and succeeds only if the icon exists, which makes
  // it a pure query.
  data.uFlags = 0;
  return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

std::optional<POINT> locate_tray_icon(const std::string& tip) {
  HWND bar = taskbar();
  if (!bar || !IsWindowVisible(bar)) return std::nullopt;
  const DWORD shell = process_of(bar);
  RECT r;
  GetWindowRect(bar, &r);
  const int slot_w = GetSystemMetrics(SM_CXSMICON) + 2 * kIconBorder;
  const int slot_h = GetSystemMetrics(SM_CYSMICON) + 2 * kIconBorder;
  const POINT away{(r.left + r.right) / 2, r.top - 100};
  for (int slot = 0; slot < kSlotsSearched; ++slot) {
    // Leave the taskbar first so that the tooltip of the previous slot goes away.
    move_pointer(away);
    wait_until([&] { return visible_tooltip(shell) == nullptr; }, 3s);
    // Slots count from the right edge. With small icons 16 wide a slot is 20 wide, so on a bar
    // ending at 1920 slot 0 is tried at x = 1910 and slot 1 at 1890.
    const POINT at{r.right - slot * slot_w - slot_w / 2, r.top + slot_h / 2};
    move_pointer({at.x - 2, at.y});
    move_pointer(at);
    HWND shown = nullptr;
    wait_until([&] { return (shown = visible_tooltip(shell)) != nullptr; }, 2s);
    // An empty slot shows no tooltip and another icon shows a different text; both lead on to the
    // next slot.
    if (shown && window_text(shown) == tip) return at;
  }
  return std::nullopt;
}

HWND wait_popup_menu(DWORD pid) {
  HWND menu = nullptr;
  wait_until([&] { return (menu = visible_top_level_window(pid, L"#32768")) != nullptr; });
  return menu;
}

void click_menu_item(HWND menu, int index, int count) {
  RECT r;
  GetWindowRect(menu, &r);
  // Takes all `count` items to be equally high, and count must not be zero. In a menu 100 high
  // with 5 items, index 2 is clicked 50 below the top.
  const int item_h = (r.bottom - r.top) / count;
  const POINT at{(r.left + r.right) / 2, r.top + index * item_h + item_h / 2};
  move_pointer_settled(at);
  // The buttons carry the point themselves: under Wine a late report of the X server's pointer
  // can put it back where the menu was opened, over another item, just before a plain click.
  left_click_at(at);
}

bool taskbar_button_shown(DWORD pid) {
  HWND bar = taskbar();
  if (!bar) return false;
  ButtonQuery q{top_level_windows(pid), false};
  EnumChildWindows(bar, match_button, reinterpret_cast<LPARAM>(&q));
  return q.shown;
}

// The larger of the horizontal and vertical gaps, and 0 inside the rectangle. Right and bottom are
// exclusive: with right at 10 the last column is 9, so x = 12 is 3 away.
int distance(POINT p, const RECT& r) {
  const LONG dx = std::max({r.left - p.x, LONG{0}, p.x - (r.right - 1)});
  const LONG dy = std::max({r.top - p.y, LONG{0}, p.y - (r.bottom - 1)});
  return static_cast<int>(std::max(dx, dy));
}

}  // namespace qzr::e2e
