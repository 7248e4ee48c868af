/*
 * Builds keyboard and mouse INPUT records and passes them to send_inputs in batches; each batch is
 * one SendInput call, which keeps other input from coming between its events. post_chars alone
 * goes round the input queue and posts to the window itself. The gestures return nothing, so a
 * caller has to observe their effect.
 */
#include "driver/input.h"

#include <utility>
#include <vector>

#include "platform/win32/wide.h"

namespace qzr::e2e {

INPUT key_input(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return in;
}

std::vector<WORD> modifier_keys(UINT modifiers) {
  std::vector<WORD> mods;
  if (modifiers & MOD_CONTROL) mods.push_back(VK_CONTROL);
  if (modifiers & MOD_SHIFT) mods.push_back(VK_SHIFT);
  if (modifiers & MOD_ALT) mods.push_back(VK_MENU);
  return mods;
}

void send_inputs(std::vector<INPUT> events) {
  SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT));
}

namespace {

INPUT mouse_event_of(DWORD flags) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  return in;
}

void send(std::vector<INPUT> events) { send_inputs(std::move(events)); }

}  // namespace

void press_hotkey(UINT modifiers, UINT vk) {
  const std::vector<WORD> mods = modifier_keys(modifiers);
  std::vector<INPUT> events;
  for (WORD m : mods) events.push_back(key_input(m, false));
  events.push_back(key_input(static_cast<WORD>(vk), false));
  events.push_back(key_input(static_cast<WORD>(vk), true));
  // Released in reverse, so the keys nest: Ctrl+Shift+T goes Ctrl, Shift, T down, then T, Shift,
  // Ctrl up.
  for (auto it = mods.rbegin(); it != mods.rend(); ++it) events.push_back(key_input(*it, true));
  send(events);
}

bool hotkey_free(UINT modifiers, UINT vk) {
  constexpr int kProbeId = 0x7F01;
  // The registration belongs to the calling thread and is given back at once, so the answer holds
  // only for the moment of the call.
  if (!RegisterHotKey(nullptr, kProbeId, modifiers, vk)) return false;
  UnregisterHotKey(nullptr, kProbeId);
  return true;
}

void move_pointer(POINT to) {
  // Absolute coordinates are 0..65535 over the primary screen.
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  INPUT in = mouse_event_of(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE);
  // Adding w / 2 rounds to the nearest unit: with w = 1920, x = 960 gives 62915520 / 1920 = 32768.
  // LONG has 32 bits, so the product fits only for coordinates below 32768.
  in.mi.dx = (to.x * 65536 + w / 2) / w;
  in.mi.dy = (to.y * 65536 + h / 2) / h;
  send({in});
}

void left_click() {
  send({mouse_event_of(MOUSEEVENTF_LEFTDOWN), mouse_event_of(MOUSEEVENTF_LEFTUP)});
}

void left_double_click() {
  send({mouse_event_of(MOUSEEVENTF_LEFTDOWN), mouse_event_of(MOUSEEVENTF_LEFTUP),
        mouse_event_of(MOUSEEVENTF_LEFTDOWN), mouse_event_of(MOUSEEVENTF_LEFTUP)});
}

void right_click() {
  send({mouse_event_of(MOUSEEVENTF_RIGHTDOWN), mouse_event_of(MOUSEEVENTF_RIGHTUP)});
}

void click_window(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  move_pointer({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  left_click();
}

void post_chars(HWND edit, const std::string& utf8) {
  for (wchar_t c : win32::widen(utf8)) PostMessageW(edit, WM_CHAR, c, 1);
}

}  // namespace qzr::e2e
