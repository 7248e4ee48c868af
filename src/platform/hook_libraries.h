#pragma once
// The recorder's two hook libraries, started and stopped; what they post is hook_protocol.h's.
#include <cstdint>

#include "platform/hook_protocol.h"

namespace qzr {

class Form;

class HookLibraries {
 public:
  virtual ~HookLibraries() = default;
  virtual void start_mouse_hook(Form& window, uint32_t base_message) = 0;
  virtual void stop_mouse_hook() = 0;
  virtual void enable_key_hook() = 0;
  virtual void disable_key_hook() = 0;
};

}  // namespace qzr
