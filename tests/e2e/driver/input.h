#pragma once
// Real input, synthesized with SendInput as a user's keyboard and mouse would produce it.
#include <windows.h>

#include <string>
#include <vector>

namespace qzr::e2e {

// RegisterHotKey modifier values.
inline constexpr UINT kAlt = MOD_ALT, kCtrl = MOD_CONTROL, kShift = MOD_SHIFT;

// Modifiers down, key down and up, modifiers up: no proof of delivery (the tests press
// hotkeys with press_until, driver/proven_press.h).
//
// Under Wine an injected modifier can be lost: whenever its X driver handles the X server's
// keyboard report (a focus change, the pointer entering another top-level window) or a pointer
// event (which carries X's modifier state), Wine releases the modifiers that X never saw
// pressed, and a key that follows comes alone. Probes: Alt down, then a crossing or a focus
// change, then T: 1 hotkey in 10 (10 in 10 without); Alt held 100 ms while another thread moves
// the pointer inside the window every 20 ms, as a playback does: 0 in 10, Alt released every
// time. Sent at once, as here, the keys leave only a short gap, which a loaded machine widens.
void press_hotkey(UINT modifiers, UINT vk);

// The pieces of a press: one key's event, the virtual keys of RegisterHotKey modifiers in the
// order they go down, and a batch sent in one SendInput call.
INPUT key_input(WORD vk, bool up);
std::vector<WORD> modifier_keys(UINT modifiers);
void send_inputs(std::vector<INPUT> events);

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
