#pragma once
// The hook libraries' messages to the main window, told from every other message and read into
// events: the one place that knows their bits (hook_protocol.h says what they carry).
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <variant>

#include "platform/desktop.h"
#include "platform/hook_protocol.h"
#include "platform/ui.h"

namespace qzr {

// A button or a wheel of the mouse library.
struct HookedMouse {
  enum class Kind : uint8_t { ButtonDown, ButtonUp, DoubleClick, Wheel, HorizontalWheel };
  Kind kind = Kind::ButtonDown;
  MouseHookMessage message = kMouseLeftDown;  // the message it came as
  Point at;
  int32_t button = 0;  // buttons: 0 left, 1 right, 2 middle, 3 and 4 the extra ones
  int32_t delta = 0;   // wheels: signed, 120 a notch
};
// The keyboard library's first message of a key event: its kind and its virtual-key code.
struct HookedKeyName {
  KeyHookGroup group = kKeyGroupDown;
  int32_t vk = 0;
};
// The keyboard library's second message of a key event: its codes.
struct HookedKeyCodes {
  int32_t vk = 0;
  int32_t scan = 0;
  bool extended = false;
  bool up = false;
};
using HookEvent = std::variant<HookedMouse, HookedKeyName, HookedKeyCodes>;

class HookMessages {
 public:
  // Registers the keyboard library's messages, as the library does: the names, then the codes.
  explicit HookMessages(Desktop& desktop);

  // The event a message of the libraries stands for; nothing for any other message, and for an
  // extra button the mouse library names neither 1 nor 2.
  std::optional<HookEvent> decode(const WindowMessage& message) const;
  // The message registered under the name (1 .. kKeyMessageNames - 1).
  uint32_t key_message(int32_t name) const { return key_msgs_[static_cast<size_t>(name)]; }

 private:
  std::array<uint32_t, kKeyMessageNames> key_msgs_{};
  std::unordered_map<uint32_t, int32_t> key_names_;  // registered message -> name
  uint32_t key_codes_msg_ = 0;
};

}  // namespace qzr
