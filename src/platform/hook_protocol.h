#pragma once
// What the recorder's hook libraries post to the program: the mouse library the messages
// base + 0 .. 10 (the buttons and the wheels, below) to a window; the keyboard library the
// messages registered under "1" .. "1199" to the main window, each followed by the event's codes
// in the message registered as kKeyCodesMessageName. The libraries (hooks/) and the program
// include this header alone; platform/hook_messages.h reads the messages back.
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace qzr {

// The first of the mouse library's messages to the recording window.
inline constexpr uint32_t kMouseHookBaseMessage = 1152;

// The mouse library's messages, base + offset. lParam is the point, MAKELPARAM(x, y) in screen
// pixels; wParam the event's time stamp up to kMouseMiddleUp, the event's mouseData from
// kMouseExtraDown on: its high word is the extra button (1 or 2) or the wheel's signed delta.
enum MouseHookMessage : uint32_t {
  kMouseLeftDown = 0,
  kMouseLeftUp = 1,
  kMouseRightDown = 2,
  kMouseRightUp = 3,
  kMouseLeftDoubleClick = 4,  // right after the kMouseLeftDown of the second down
  kMouseMiddleDown = 5,
  kMouseMiddleUp = 6,
  kMouseExtraDown = 7,
  kMouseExtraUp = 8,
  kMouseWheel = 9,
  kMouseHorizontalWheel = 10,
  kMouseHookMessageCount = 11,
};

// What a recording writes in kp for the first of them, in their order: the name of the window
// message the event is.
inline constexpr const char* kMouseEvents[] = {"WM_LBUTTONDOWN", "WM_LBUTTONUP", "WM_RBUTTONDOWN", "WM_RBUTTONUP",
                                               "WM_LBUTTONDBLCLK"};
inline constexpr size_t kMouseEventCount = std::size(kMouseEvents);

// The keyboard library's first message for each key event of virtual-key code vk (1 .. 299):
// the one registered under the decimal name group * kKeyGroupSize + vk, where the group is the
// event's kind; wParam = vk, lParam = the event's time stamp (ms, the system tick count).
enum KeyHookGroup : int32_t {
  kKeyGroupDown = 0,        // WM_KEYDOWN
  kKeyGroupUp = 1,          // WM_KEYUP
  kKeyGroupSystemDown = 2,  // WM_SYSKEYDOWN
  kKeyGroupSystemUp = 3,    // WM_SYSKEYUP
  kKeyGroupCount = 4,
};
inline constexpr int32_t kKeyGroupSize = 300;
// The names run from 1 to kKeyMessageNames - 1 (1199); 0 names nothing.
inline constexpr int32_t kKeyMessageNames = kKeyGroupCount * kKeyGroupSize;
constexpr int32_t key_message_name(KeyHookGroup group, int32_t vk) { return group * kKeyGroupSize + vk; }

// The keyboard library's second message for each key event: wParam = MAKEWPARAM(vk, scan
// code), lParam = the event's LLKHF_ flags with kKeyCodesUp set exactly for a key up.
inline constexpr const char* kKeyCodesMessageName = "QzrKeyCodes";
inline constexpr uint32_t kKeyCodesExtended = 0x01;  // LLKHF_EXTENDED
inline constexpr uint32_t kKeyCodesUp = 0x80;        // LLKHF_UP

}  // namespace qzr
