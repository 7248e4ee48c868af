// The proven press itself: its rules on made-up timelines, and a press of a hotkey this test
// holds on a thread of its own, whose effect comes just in time or a millisecond too late.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "driver/input.h"
#include "driver/press_judge.h"
#include "driver/proven_press.h"

namespace qzr::e2e {
namespace {

const char* name(Verdict v) {
  switch (v) {
    case Verdict::kWaiting: return "waiting";
    case Verdict::kTaken: return "taken";
    case Verdict::kLost: return "lost";
    case Verdict::kFailed: return "failed";
  }
  return "?";
}

// One thing the driver sees, at a time in ms after the sending at 1000.
struct Step {
  enum Kind { kSentinel, kMarker, kEffect, kDecide } kind;
  uint32_t at;
  Verdict expected = Verdict::kWaiting;  // kDecide: the verdict then
};

struct Timeline {
  const char* what;
  PressRules rules;
  std::vector<Step> steps;
};

constexpr uint32_t kSent = 1000;
constexpr PressRules kBound500{.bound_ms = 500};
constexpr PressRules kAfterALostPress{.bound_ms = 500, .after_lost_press = true};
constexpr PressRules kSettling{.bound_ms = 500, .quiet_ms = 400};

TEST(PressJudge, JudgesEachTimelineAsItsRulesSay) {
  using S = Step;
  const Timeline timelines[] = {
      {"delivered, its effect exactly at the bound",
       kBound500,
       {{S::kSentinel, 1010}, {S::kSentinel, 1011}, {S::kMarker, 1012}, {S::kEffect, 1510}, {S::kDecide, 1515, Verdict::kTaken}}},
      {"delivered, its effect a millisecond past the bound, though seen at once",
       kBound500,
       {{S::kSentinel, 1010}, {S::kSentinel, 1011}, {S::kMarker, 1012}, {S::kEffect, 1511}, {S::kDecide, 1511, Verdict::kFailed}}},
      {"an effect that tells its own time is looked for a little past the bound",
       kBound500,
       {{S::kSentinel, 1010}, {S::kSentinel, 1011}, {S::kMarker, 1012}, {S::kDecide, 1600, Verdict::kWaiting},
        {S::kEffect, 1490}, {S::kDecide, 1650, Verdict::kTaken}}},
      {"delivered, and nothing",
       kBound500,
       {{S::kSentinel, 1010}, {S::kSentinel, 1011}, {S::kMarker, 1012}, {S::kDecide, 1500, Verdict::kWaiting},
        {S::kDecide, 1900, Verdict::kFailed}}},
      {"an effect seen before the end marker waits for it: the press's own sentinels may still come",
       kAfterALostPress,
       {{S::kEffect, 1015}, {S::kDecide, 1016, Verdict::kWaiting}, {S::kSentinel, 1010}, {S::kSentinel, 1011},
        {S::kMarker, 1020}, {S::kDecide, 1021, Verdict::kTaken}}},
      {"both sentinels lost: pressed again once the bound has passed",
       kBound500,
       {{S::kMarker, 1012}, {S::kDecide, 1400, Verdict::kWaiting}, {S::kDecide, 1501, Verdict::kLost}}},
      {"both lost, and yet the effect in time: taken",
       kBound500,
       {{S::kMarker, 1012}, {S::kEffect, 1300}, {S::kDecide, 1300, Verdict::kTaken}}},
      {"a modifier dropped between the key and the second sentinel: never pressed again, no effect fails",
       kBound500,
       {{S::kSentinel, 1010}, {S::kMarker, 1012}, {S::kDecide, 1600, Verdict::kWaiting},
        {S::kDecide, 3000, Verdict::kFailed}}},
      {"only one sentinel, the effect within the bound of it: taken",
       kBound500,
       {{S::kSentinel, 1010}, {S::kMarker, 1012}, {S::kEffect, 1400}, {S::kDecide, 1400, Verdict::kTaken}}},
      {"after a lost press: an effect before this press arrived is the lost press's, late",
       kAfterALostPress,
       {{S::kEffect, 1005}, {S::kSentinel, 1010}, {S::kSentinel, 1011}, {S::kMarker, 1012},
        {S::kDecide, 1012, Verdict::kFailed}}},
      {"after a lost press: an effect after this press arrived is this press's",
       kAfterALostPress,
       {{S::kSentinel, 1010}, {S::kSentinel, 1011}, {S::kMarker, 1012}, {S::kEffect, 1200},
        {S::kDecide, 1200, Verdict::kTaken}}},
      {"after a lost press, this one lost too: an effect now is the first press's",
       kAfterALostPress,
       {{S::kMarker, 1012}, {S::kEffect, 1100}, {S::kDecide, 1100, Verdict::kFailed}}},
      {"a count still from within the bound on, seen after its quiet: taken",
       kSettling,
       {{S::kSentinel, 1010}, {S::kSentinel, 1011}, {S::kMarker, 1012}, {S::kEffect, 1500},
        {S::kDecide, 1900, Verdict::kTaken}}},
      {"a count that went still a millisecond past the bound",
       kSettling,
       {{S::kSentinel, 1010}, {S::kSentinel, 1011}, {S::kMarker, 1012}, {S::kEffect, 1511},
        {S::kDecide, 1911, Verdict::kFailed}}},
      {"nothing handled at all",
       kBound500,
       {{S::kDecide, 1000 + 9000, Verdict::kWaiting}, {S::kDecide, 1000 + 10001, Verdict::kFailed}}},
  };
  for (const Timeline& t : timelines) {
    SCOPED_TRACE(t.what);
    PressJudge judge(t.rules, kSent);
    for (const Step& s : t.steps) {
      switch (s.kind) {
        case Step::kSentinel: judge.sentinel(s.at); break;
        case Step::kMarker: judge.marker(); break;
        case Step::kEffect: judge.effect(s.at); break;
        case Step::kDecide:
          EXPECT_STREQ(name(judge.decide(s.at)), name(s.expected)) << "at " << s.at << ": " << judge.reason();
          break;
      }
    }
  }
}

// A hotkey of this process's own, on a thread that notes when it arrived, as a program would.
class HeldHotkey {
 public:
  HeldHotkey(UINT modifiers, UINT vk) {
    std::promise<bool> registered;
    std::future<bool> ready = registered.get_future();
    thread_ = std::thread([&, modifiers, vk] {
      thread_id_ = GetCurrentThreadId();
      MSG m;
      PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue, before the promise
      const bool ok = RegisterHotKey(nullptr, 1, modifiers, vk) != 0;
      registered.set_value(ok);
      if (!ok) return;
      while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        if (m.message == WM_HOTKEY && arrived_at_ == 0) arrived_at_ = m.time ? m.time : GetTickCount();
      }
      UnregisterHotKey(nullptr, 1);
    });
    ok_ = ready.get();
  }
  ~HeldHotkey() {
    PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
    thread_.join();
  }
  bool ok() const { return ok_; }
  // GetTickCount when the key arrived; 0 before.
  DWORD arrived_at() const { return arrived_at_; }

 private:
  std::thread thread_;
  std::atomic<DWORD> thread_id_{0};
  std::atomic<DWORD> arrived_at_{0};
  bool ok_ = false;
};

// The key's effect shows `delay` ms after the key arrived: within the bound it is taken, a
// millisecond past it fails, however soon the driver looks.
TEST(ProvenPress, AnEffectIsJudgedByWhenItCameNotByWhenTheDriverLooked) {
  constexpr auto kBound = std::chrono::milliseconds(300);
  const std::pair<DWORD, bool> cases[] = {{150, true}, {301, false}, {320, false}};
  for (const auto& [delay, taken] : cases) {
    SCOPED_TRACE(std::to_string(delay) + " ms after the key");
    HeldHotkey key(kCtrl | kShift, 'K');
    ASSERT_TRUE(key.ok()) << "Ctrl+Shift+K is held by another program";
    const auto effect = [&] {
      const DWORD at = key.arrived_at();
      return at != 0 && GetTickCount() - at >= delay;
    };
    EXPECT_EQ(press_until(kCtrl | kShift, 'K', effect, kBound, nullptr, 1), taken);
  }
}

}  // namespace
}  // namespace qzr::e2e
