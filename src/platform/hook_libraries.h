#pragma once
// The recorder's two hook libraries: the mouse library posts the button messages base + 0 .. 4
// (left down, left up, right down, right up, left double-click) to a window; the keyboard
// library posts the messages registered under "1" .. "1199" to the main window.
#include <cstdint>

namespace qzr {

class Form;

// The first of the mouse library's five messages to the recording window.
inline constexpr uint32_t kMouseHookBaseMessage = 1152;

class HookLibraries {
 public:
  virtual ~HookLibraries() = default;
  virtual void start_mouse_hook(Form& window, uint32_t base_message) = 0;
  virtual void stop_mouse_hook() = 0;
  virtual void enable_key_hook() = 0;
  virtual void disable_key_hook() = 0;
};

}  // namespace qzr
