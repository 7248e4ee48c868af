#pragma once
// The recorder's two hook libraries: the mouse library posts the messages base + 0 .. 10 (the
// buttons and the wheels, below) to a window; the keyboard library posts the messages
// registered under "1" .. "1199" to the main window, each followed by the event's codes in the
// message registered as kKeyCodesMessageName.
#include <cstdint>

namespace qzr {

class Form;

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

// The keyboard library's second message for each key event: wParam = MAKEWPARAM(vk, scan
// code), lParam = the event's LLKHF_ flags with kKeyCodesUp set exactly for a key up.
inline constexpr const char* kKeyCodesMessageName = "QzrKeyCodes";
inline constexpr uint32_t kKeyCodesExtended = 0x01;  // LLKHF_EXTENDED
inline constexpr uint32_t kKeyCodesUp = 0x80;        // LLKHF_UP

class HookLibraries {
 public:
  virtual ~HookLibraries() = default;
  virtual void start_mouse_hook(Form& window, uint32_t base_message) = 0;
  virtual void stop_mouse_hook() = 0;
  virtual void enable_key_hook() = 0;
  virtual void disable_key_hook() = 0;
};

}  // namespace qzr
