#include "platform/hook_messages.h"

#include <string>

namespace qzr {

namespace {

std::optional<HookEvent> decode_mouse(const WindowMessage& message) {
  using Kind = HookedMouse::Kind;
  HookedMouse e;
  e.message = static_cast<MouseHookMessage>(message.msg - kMouseHookBaseMessage);
  // MAKELPARAM(x, y), each signed in 16 bits; mouseData's high word, signed for the wheels.
  const auto lparam = static_cast<uint32_t>(message.lparam);
  const auto data = static_cast<uint16_t>(static_cast<uint32_t>(message.wparam) >> 16);
  e.at = {static_cast<int16_t>(lparam & 0xFFFF), static_cast<int16_t>(lparam >> 16)};
  switch (e.message) {
    case kMouseLeftDown: e.kind = Kind::ButtonDown; e.button = 0; break;
    case kMouseLeftUp: e.kind = Kind::ButtonUp; e.button = 0; break;
    case kMouseRightDown: e.kind = Kind::ButtonDown; e.button = 1; break;
    case kMouseRightUp: e.kind = Kind::ButtonUp; e.button = 1; break;
    case kMouseMiddleDown: e.kind = Kind::ButtonDown; e.button = 2; break;
    case kMouseMiddleUp: e.kind = Kind::ButtonUp; e.button = 2; break;
    case kMouseLeftDoubleClick: e.kind = Kind::DoubleClick; break;
    case kMouseExtraDown:
    case kMouseExtraUp:
      if (data != 1 && data != 2) return std::nullopt;
      e.kind = e.message == kMouseExtraDown ? Kind::ButtonDown : Kind::ButtonUp;
      e.button = data == 1 ? 3 : 4;
      break;
    case kMouseWheel:
    case kMouseHorizontalWheel:
      e.kind = e.message == kMouseWheel ? Kind::Wheel : Kind::HorizontalWheel;
      e.delta = static_cast<int16_t>(data);
      break;
    default:
      return std::nullopt;
  }
  return e;
}

}  // namespace

HookMessages::HookMessages(Desktop& desktop) {
  for (int32_t n = 1; n < kKeyMessageNames; ++n) {
    key_msgs_[static_cast<size_t>(n)] = desktop.register_window_message(std::to_string(n));
    key_names_.emplace(key_msgs_[static_cast<size_t>(n)], n);
  }
  key_codes_msg_ = desktop.register_window_message(kKeyCodesMessageName);
}

std::optional<HookEvent> HookMessages::decode(const WindowMessage& message) const {
  if (message.msg >= kMouseHookBaseMessage && message.msg < kMouseHookBaseMessage + kMouseHookMessageCount)
    return decode_mouse(message);
  if (message.msg == key_codes_msg_) {
    // wParam = MAKEWPARAM(vk, scan code); lParam = the LLKHF_ flags.
    const auto codes = static_cast<uint32_t>(message.wparam);
    const auto flags = static_cast<uint32_t>(message.lparam);
    return HookedKeyCodes{static_cast<int32_t>(codes & 0xFFFF), static_cast<int32_t>(codes >> 16 & 0xFFFF),
                          (flags & kKeyCodesExtended) != 0, (flags & kKeyCodesUp) != 0};
  }
  const auto it = key_names_.find(message.msg);
  if (it == key_names_.end()) return std::nullopt;
  return HookedKeyName{static_cast<KeyHookGroup>(it->second / kKeyGroupSize), it->second % kKeyGroupSize};
}

}  // namespace qzr
