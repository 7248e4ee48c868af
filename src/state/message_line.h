#pragma once
// The owner of the message line: which message shows, and when a lasting condition comes back.
// The line shows the latest message; a passing one stands until a newer message replaces it,
// and when conditions last it gives way to the latest of them after kPassingStandsMs. With
// nothing to say the line is empty, and the window shows what runs in its place.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "state/messages.h"

namespace qzr {

// Where the line's text goes: the control, and the tray balloon while the window is hidden.
class MessageLineView {
 public:
  virtual ~MessageLineView() = default;
  // "" empties the line.
  virtual void show_message(const std::string& text) = 0;
};

class MessageLine final : public Messages {
 public:
  static constexpr int kPassingStandsMs = 10000;

  // The timer is the line's own; it brings a condition back after a passing message.
  MessageLine(MessageLineView& view, std::unique_ptr<Timer> timer);

  void say(const std::string& text) override;
  void set_condition(const std::string& id, const std::string& text) override;
  void clear_condition(const std::string& id) override;

  // A passing message that stands gives way, as after kPassingStandsMs but now, and also when
  // no condition lasts: the latest condition shows, or nothing. Conditions stay as they are.
  void give_way();

  const std::string& shown() const { return shown_; }
  // What shows is a passing message.
  bool passing_shown() const { return !shown_.empty() && shown_condition_.empty(); }

 private:
  struct Condition {
    std::string id;
    std::string text;
  };
  void show(const std::string& text);
  void show_latest_condition();

  MessageLineView& view_;
  std::unique_ptr<Timer> timer_;
  std::vector<Condition> conditions_;  // oldest first
  std::string shown_;
  // The condition shown now; empty while a passing message or nothing shows.
  std::string shown_condition_;
};

}  // namespace qzr
