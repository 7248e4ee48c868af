#pragma once
// Real input, synthesized with SendInput as a user's keyboard and mouse would produce it.
#include <windows.h>

#include <string>

namespace qzr::e2e {

// RegisterHotKey modifier values.
inline constexpr UINT kAlt = MOD_ALT, kCtrl = MOD_CONTROL, kShift = MOD_SHIFT;

// Modifiers down, key down and up, modifiers up.
void press_hotkey(UINT modifiers, UINT vk);

// Free when this process can register the combination for itself: the system refuses one
// that any window of the desktop holds.
bool hotkey_free(UINT modifiers, UINT vk);

// A single key, as typed.
inline void press_key(UINT vk, UINT modifiers = 0) { press_hotkey(modifiers, vk); }

// Screen coordinates.
void move_pointer(POINT to);
void left_click();
void left_double_click();
void right_click();

// Moves the pointer to the centre of the window and clicks it.
void click_window(HWND window);

// Characters into an edit control as typed characters (WM_CHAR), UTF-8 text.
void post_chars(HWND edit, const std::string& utf8);

}  // namespace qzr::e2e
