#include "platform/headless/headless_command_link.h"

#include <cmath>

#include "core/text.h"
#include "platform/headless/backend.h"

namespace qzr::headless {

namespace {

HeadlessForm* form_of(Backend& backend, uintptr_t window) {
  for (HeadlessForm* f : backend.ui.live_forms())
    if (f->native_handle() == window) return f;
  return nullptr;
}

// Past this the waiter has nothing left that could ever answer it.
constexpr double kReplyWaitLimitMs = 24.0 * 3600 * 1000;

}  // namespace

class HeadlessReplyWindow : public ReplyWindow {
 public:
  HeadlessReplyWindow(HeadlessCommandLink& link, uintptr_t handle, uint32_t tag) : link_(link), handle_(handle) {
    inbox_.tag = tag;
    link_.reply_windows_[handle_] = &inbox_;
  }
  ~HeadlessReplyWindow() override { link_.reply_windows_.erase(handle_); }
  uintptr_t handle() override { return handle_; }
  std::optional<std::string> wait(uintptr_t watched) override {
    VirtualLoop& loop = link_.backend_.loop;
    const double limit = loop.now() + kReplyWaitLimitMs;
    for (;;) {
      loop.process_messages();
      if (!inbox_.messages.empty()) {
        std::string first = std::move(inbox_.messages.front());
        inbox_.messages.erase(inbox_.messages.begin());
        return first;
      }
      if (link_.gone(watched) || loop.now() >= limit) return std::nullopt;
      loop.wait_message_until(std::min(limit, loop.now() + 100));
    }
  }

 private:
  HeadlessCommandLink& link_;
  uintptr_t handle_;
  HeadlessCommandLink::Inbox inbox_;
};

uint32_t HeadlessCommandLink::tick_ms() { return static_cast<uint32_t>(std::llround(backend_.loop.now())); }

uintptr_t HeadlessCommandLink::find_window(const std::string& window_class) {
  for (HeadlessForm* f : backend_.ui.live_forms())
    if (equals_ascii_nocase(f->spec().window_class, window_class) && !ended_.count(f->native_handle()))
      return f->native_handle();
  return 0;
}

bool HeadlessCommandLink::gone(uintptr_t window) {
  return ended_.count(window) || (!form_of(backend_, window) && !reply_windows_.count(window));
}

std::optional<intptr_t> HeadlessCommandLink::send(uintptr_t window, uint32_t tag, const std::string& bytes,
                                                  int32_t timeout_ms) {
  if (gone(window)) {
    answers_.push_back(std::nullopt);
    return std::nullopt;
  }
  if (auto reply = reply_windows_.find(window); reply != reply_windows_.end()) {
    if (reply->second->tag == tag) reply->second->messages.push_back(bytes);
    answers_.push_back(1);
    return 1;
  }
  auto deliver = [this, window, tag, bytes]() -> intptr_t {
    HeadlessForm* form = form_of(backend_, window);
    if (!form || !form->events.on_copy_data) return 0;
    intptr_t answer = 0;
    backend_.run([&] { answer = form->events.on_copy_data(tag, bytes); });
    return answer;
  };
  VirtualLoop& loop = backend_.loop;
  if (hold_up_ms_ > timeout_ms) {
    loop.at(loop.now() + hold_up_ms_, [deliver] { deliver(); });
    loop.run_until(loop.now() + timeout_ms);
    answers_.push_back(std::nullopt);
    return std::nullopt;
  }
  loop.run_until(loop.now() + hold_up_ms_);
  const intptr_t answer = deliver();
  answers_.push_back(answer);
  return answer;
}

std::unique_ptr<ReplyWindow> HeadlessCommandLink::open_reply_window(uint32_t tag) {
  return std::make_unique<HeadlessReplyWindow>(*this, next_reply_++, tag);
}

}  // namespace qzr::headless
