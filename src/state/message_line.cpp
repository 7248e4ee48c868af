#include "state/message_line.h"

#include <algorithm>

namespace qzr {

MessageLine::MessageLine(MessageLineView& view, std::unique_ptr<Timer> timer)
    : view_(view), timer_(std::move(timer)) {
  timer_->set_enabled(false);
  timer_->set_interval_ms(kPassingStandsMs);
  timer_->on_timer = [this] {
    timer_->set_enabled(false);
    show_latest_condition();
  };
}

void MessageLine::say(const std::string& text) {
  shown_condition_.clear();
  show(text);
  // Disabling first restarts the count for a message that follows another.
  timer_->set_enabled(false);
  timer_->set_enabled(!conditions_.empty());
}

void MessageLine::set_condition(const std::string& id, const std::string& text) {
  // Erasing and appending makes a repeated id the latest: A, B, then A again leaves B, A and shows
  // A.
  std::erase_if(conditions_, [&](const Condition& c) { return c.id == id; });
  conditions_.push_back({id, text});
  timer_->set_enabled(false);
  show_latest_condition();
}

void MessageLine::clear_condition(const std::string& id) {
  const size_t before = conditions_.size();
  std::erase_if(conditions_, [&](const Condition& c) { return c.id == id; });
  if (conditions_.size() == before) return;
  if (conditions_.empty()) timer_->set_enabled(false);
  // Another text stands on the line, so the removal needs no redraw.
  if (shown_condition_ != id) return;
  if (conditions_.empty()) {
    shown_condition_.clear();
    show("");
  } else {
    show_latest_condition();
  }
}

void MessageLine::give_way() {
  if (!passing_shown()) return;
  timer_->set_enabled(false);
  if (conditions_.empty()) {
    show("");
  } else {
    show_latest_condition();
  }
}

void MessageLine::show(const std::string& text) {
  shown_ = text;
  view_.show_message(text);
}

void MessageLine::show_latest_condition() {
  if (conditions_.empty()) return;
  shown_condition_ = conditions_.back().id;
  show(conditions_.back().text);
}

}  // namespace qzr
