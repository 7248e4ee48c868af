#pragma once
// Commands between copies of the program: bytes in WM_COPYDATA to another process's window,
// answered at once, and a message-only window where a later message (a run's end) comes back.
// The window that receives a command gets it through FormEvents::on_copy_data.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace qzr {

class ReplyWindow {
 public:
  virtual ~ReplyWindow() = default;
  // The handle a command carries so that its run's end can be sent here.
  virtual uintptr_t handle() = 0;
  // Waits for the first message with this tag sent to the window and returns its bytes;
  // nothing when the process of `watched` (a window) ends first, or has already.
  virtual std::optional<std::string> wait(uintptr_t watched) = 0;
};

class CommandLink {
 public:
  virtual ~CommandLink() = default;
  // A count of milliseconds every process of the session shares (a message's send time).
  virtual uint32_t tick_ms() = 0;
  // A top-level window of this class; 0 when none.
  virtual uintptr_t find_window(const std::string& window_class) = 0;
  // Sends the bytes with the tag (WM_COPYDATA's dwData) and waits at most timeout_ms for the
  // answer; nothing when none came in time or the window is gone.
  virtual std::optional<intptr_t> send(uintptr_t window, uint32_t tag, const std::string& bytes,
                                       int32_t timeout_ms) = 0;
  // A window for the messages with this tag.
  virtual std::unique_ptr<ReplyWindow> open_reply_window(uint32_t tag) = 0;
};

}  // namespace qzr
