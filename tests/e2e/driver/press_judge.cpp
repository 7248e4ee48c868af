#include "driver/press_judge.h"

namespace qzr::e2e {

namespace {

// Tick counts wrap after 49 days: compared by their difference.
bool before(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }
uint32_t since(uint32_t now, uint32_t then) { return before(now, then) ? 0 : now - then; }
std::string ms(uint32_t n) { return std::to_string(n) + " ms"; }

}  // namespace

void PressJudge::sentinel(uint32_t at) {
  if (sentinels_ < 2) ++sentinels_;
  if (!first_sentinel_) first_sentinel_ = at;
}

void PressJudge::effect(uint32_t at) {
  if (!effect_at_) effect_at_ = at;
}

std::optional<uint32_t> PressJudge::effect_after() const {
  if (!effect_at_) return std::nullopt;
  return since(*effect_at_, first_sentinel_ ? *first_sentinel_ : sent_at_);
}

Verdict PressJudge::fail(std::string why) {
  reason_ = std::move(why);
  return verdict_ = Verdict::kFailed;
}

std::string PressJudge::what_arrived() const {
  if (sentinels_ >= 2) return "delivered (both its sentinels arrived)";
  if (sentinels_ == 1)
    return "only one of its sentinels arrived (a modifier was dropped beside the key): whether the key came is "
           "unknown, so it is not pressed again";
  return "lost (the end marker arrived without its sentinels: a modifier was dropped)";
}

Verdict PressJudge::judge_effect() {
  const uint32_t bound = rules_.bound_ms;
  if (!first_sentinel_ || before(*effect_at_, *first_sentinel_)) {
    // Before this press arrived, the effect was there already.
    if (rules_.after_lost_press)
      return fail("its effect showed before this press arrived: it belongs to the press before, lost, and came "
                  "after that press's bound of " + ms(bound));
    if (first_sentinel_) return verdict_ = Verdict::kTaken;
    // Both sentinels lost, and yet an effect: judged from the sending.
    const uint32_t after = since(*effect_at_, sent_at_);
    if (after > bound) return fail(what_arrived() + ", and its effect came " + ms(after) + " after it was sent, past its bound of " + ms(bound));
    return verdict_ = Verdict::kTaken;
  }
  const uint32_t after = since(*effect_at_, *first_sentinel_);
  if (after > bound) return fail(what_arrived() + ", but its effect came after " + ms(after) + ", past its bound of " + ms(bound));
  if (after > bound / 2) reason_ = "its effect came after " + ms(after) + ", of " + std::to_string(bound);
  return verdict_ = Verdict::kTaken;
}

Verdict PressJudge::decide(uint32_t now) {
  if (verdict_ != Verdict::kWaiting) return verdict_;
  const uint32_t bound = rules_.bound_ms, quiet = rules_.quiet_ms;
  const std::string held = quiet > 0 ? " (then still for " + ms(quiet) + ")" : "";
  if (effect_at_) {
    // Whose effect it is shows once the whole input is handled.
    if (handled_ || since(now, sent_at_) > rules_.handle_patience_ms) return judge_effect();
    return Verdict::kWaiting;
  }
  if (first_sentinel_) {
    if (since(now, *first_sentinel_) > bound + quiet + rules_.seeing_grace_ms)
      return fail(what_arrived() + ", but no effect within " + ms(bound) + held);
    return Verdict::kWaiting;
  }
  if (handled_ && since(now, sent_at_) > bound + quiet) {
    reason_ = what_arrived() + " and no effect within " + ms(bound) + held + "; pressing again";
    return verdict_ = Verdict::kLost;
  }
  if (!handled_ && since(now, sent_at_) > rules_.handle_patience_ms)
    return fail("the system handled none of the input in " + ms(since(now, sent_at_)));
  return Verdict::kWaiting;
}

}  // namespace qzr::e2e
