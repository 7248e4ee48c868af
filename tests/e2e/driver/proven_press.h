#pragma once
// A hotkey press whose delivery is proven from outside the program under test.
//
// Under Wine an injected modifier can be lost (see press_hotkey), and then the key comes alone:
// a test that judged delivery by the behaviour under test would press again whenever that
// behaviour is late, and pass over the lateness it exists to catch. So each press brackets its
// key between two sentinels, hotkeys of this process's own with the same modifiers on a key
// that types nothing, all three inside one hold of the modifiers, and an end marker without
// modifiers after them, all in one SendInput call (driver/press_judge.h judges what came):
//   both sentinels arrived: the key was delivered; its effect must happen within the bound of
//     the first sentinel's arrival, or the test fails (never a second press).
//   neither arrived (the end marker came alone): the key was lost. Its effect is waited for
//     within the bound, and only when it did not come is the key pressed again, so a toggle or
//     a start is never pressed twice when it was taken. Every such retry is printed. An effect
//     that shows in a later press before that press arrived is the lost press's, and late.
//   only one arrived: a modifier was dropped beside the key, which may have come or not. Never
//     pressed again: its effect must happen within the bound, or the test fails.
// An effect is judged by when it happened where it tells (the stillness of a count began), else
// by when it was first seen, never by when the driver next got round to looking.
// The hotkeys are registered for one press only. The sentinels' key is one the recorder leaves
// out of a script, so a recording keeps neither them nor the modifiers they came with.
#include <windows.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace qzr::e2e {

// What came of one press.
struct PressProof {
  bool handled = false;    // the end marker arrived: the system has handled the whole input
  bool delivered = false;  // both sentinels arrived: the key came with its modifiers
  DWORD sent_at = 0;       // GetTickCount when sent
  DWORD delivered_at = 0;  // GetTickCount when the first sentinel arrived
};

// "Ctrl+B", "Shift+F2", "F9": for messages.
std::string hotkey_name(UINT modifiers, UINT vk);

// Presses the hotkey until effect() shows, at most `presses` times; false (with the reason on
// stderr) when a delivered press showed nothing within `bound` of its delivery, when every
// press was lost, or when the system did not handle the input at all. `proof` receives the
// press that was taken.
bool press_until(UINT modifiers, UINT vk, const std::function<bool()>& effect,
                 std::chrono::milliseconds bound, PressProof* proof = nullptr, int presses = 3);

// For a key that ends something that shows as a growing count (frames, clicks): taken once the
// count has held still for `quiet`, which must begin within `bound` of the delivery.
bool press_until_settled(UINT modifiers, UINT vk, const std::function<size_t()>& count,
                         std::chrono::milliseconds bound, std::chrono::milliseconds quiet,
                         PressProof* proof = nullptr, int presses = 3);

// For a key whose effect is that nothing happens, or shows only later: pressed until delivery
// is proven (a lost press did nothing, so pressing again is safe). False when no press was
// delivered.
bool press_delivered(UINT modifiers, UINT vk, PressProof* proof = nullptr, int presses = 3);

}  // namespace qzr::e2e
