#pragma once
// Commands between copies, within one test: the "windows" are the live forms (by their class)
// and the reply windows opened here; a send runs the receiving form's on_copy_data on the same
// virtual clock. The test may hold the receiver up and end a window's process.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/command_link.h"

namespace qzr::headless {

struct Backend;

class HeadlessCommandLink : public CommandLink {
 public:
  explicit HeadlessCommandLink(Backend& backend) : backend_(backend) {}
  uint32_t tick_ms() override;
  uintptr_t find_window(const std::string& window_class) override;
  std::optional<intptr_t> send(uintptr_t window, uint32_t tag, const std::string& bytes, int32_t timeout_ms) override;
  std::unique_ptr<ReplyWindow> open_reply_window(uint32_t tag) override;

  // --- for tests ---
  // The receiver takes this long before it handles each message (a copy busy in a box's
  // loop takes it at once; one held in a long step does not): a send that gives up earlier
  // returns nothing, and the message is still handled later, as Windows delivers it.
  void hold_up_receiver(int32_t ms) { hold_up_ms_ = ms; }
  // The process of this window ends: a reply window that watches it stops waiting.
  void end_process_of(uintptr_t window) { ended_.insert(window); }
  // Every answer a send returned, in order (nothing: none in time).
  const std::vector<std::optional<intptr_t>>& answers() const { return answers_; }

  struct Inbox {
    uint32_t tag = 0;
    std::vector<std::string> messages;
  };

 private:
  friend class HeadlessReplyWindow;
  bool gone(uintptr_t window);

  Backend& backend_;
  int32_t hold_up_ms_ = 0;
  std::set<uintptr_t> ended_;
  std::map<uintptr_t, Inbox*> reply_windows_;
  uintptr_t next_reply_ = 0x7F000000;
  std::vector<std::optional<intptr_t>> answers_;
};

}  // namespace qzr::headless
