#pragma once
// Commands between copies over WM_COPYDATA: SendMessageTimeout to the running copy's window,
// a message-only window for the run's end, and the running copy's process watched meanwhile.
#include "platform/command_link.h"

namespace qzr::win32 {

class Win32CommandLink : public CommandLink {
 public:
  uint32_t tick_ms() override;
  uintptr_t find_window(const std::string& window_class) override;
  std::optional<intptr_t> send(uintptr_t window, uint32_t tag, const std::string& bytes, int32_t timeout_ms) override;
  std::unique_ptr<ReplyWindow> open_reply_window(uint32_t tag) override;
};

}  // namespace qzr::win32
