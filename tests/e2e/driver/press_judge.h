#pragma once
// How a bracketed press (driver/proven_press.h) is judged from what the driver saw of it, all
// in GetTickCount milliseconds. Apart from the input, so that a test can try the rules on
// timelines of its own making: a modifier dropped between the key and a sentinel, an effect a
// millisecond late, a lost press whose effect comes during the next.
#include <cstdint>
#include <optional>
#include <string>

namespace qzr::e2e {

enum class Verdict {
  kWaiting,  // nothing decided yet
  kTaken,    // the press showed its effect in time
  kLost,     // neither sentinel came: the key was lost, press it again
  kFailed,   // see reason()
};

struct PressRules {
  uint32_t bound_ms = 0;  // a delivered key's effect happens within this of its delivery
  // How long the effect holds still before it can be seen (a count that stops growing): the
  // effect's time is when the stillness began, seen that much later.
  uint32_t quiet_ms = 0;
  // An effect that carries its own time (a logged event, a file's write) may be seen a little
  // after it happened: it is looked for this long past the bound.
  uint32_t seeing_grace_ms = 300;
  // How long the system may take to handle one batch of input on a loaded machine before the
  // press counts as not handled at all.
  uint32_t handle_patience_ms = 10000;
  // A press before this one was lost: an effect that shows before this press arrived is that
  // press's, come after its bound.
  bool after_lost_press = false;
};

class PressJudge {
 public:
  PressJudge(const PressRules& rules, uint32_t sent_at) : rules_(rules), sent_at_(sent_at) {}

  // One of the press's two sentinels arrived; `at`: when the system posted it.
  void sentinel(uint32_t at);
  // The end marker arrived: the system has handled the whole input.
  void marker() { handled_ = true; }
  // The effect showed: `at` is when it happened where it tells, else when it was first seen.
  // Only the first call counts.
  void effect(uint32_t at);

  // What is known at `now`; once not kWaiting, it stays.
  Verdict decide(uint32_t now);

  // Why it failed, or what the driver should print (a lost press, a slow effect).
  const std::string& reason() const { return reason_; }
  int sentinels() const { return sentinels_; }
  bool handled() const { return handled_; }
  // When the first sentinel arrived, once one has.
  std::optional<uint32_t> delivered_at() const { return first_sentinel_; }
  // Milliseconds from the delivery (or, with no sentinel, from the sending) to the effect.
  std::optional<uint32_t> effect_after() const;

 private:
  Verdict judge_effect();
  std::string what_arrived() const;
  Verdict fail(std::string why);

  PressRules rules_;
  uint32_t sent_at_;
  int sentinels_ = 0;
  bool handled_ = false;
  std::optional<uint32_t> first_sentinel_;
  std::optional<uint32_t> effect_at_;
  Verdict verdict_ = Verdict::kWaiting;
  std::string reason_;
};

}  // namespace qzr::e2e
