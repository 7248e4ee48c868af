// The witness's events against the hooks' reports: matched in either order within the grace,
// a witnessed event left alone longer is a dropped hook, named once; reports the witness never
// saw are no evidence.
#include <gtest/gtest.h>

#include <vector>

#include "script/hook_watch.h"

namespace qzr::testing {
namespace {

using Kind = WitnessedInput::Kind;
// Left and right differ only in the second member, so the row with another button shows that a
// report must match on that member too, not on the kind alone.
constexpr WitnessedInput kLeftDown{Kind::ButtonDown, 0}, kLeftUp{Kind::ButtonUp, 0}, kRightDown{Kind::ButtonDown, 1},
    kKeyDown{Kind::KeyDown, 0};

// One call made on the watch: Seen goes to witnessed(), Reported to reported(), both with the time
// in at.
struct Step {
  enum { Seen, Reported } what;
  WitnessedInput input;
  double at;
};

TEST(HookWatch, DropsAreTheWitnessedEventsLeftUnreportedPastTheGrace) {
  const double grace = HookWatch::kGraceMs;
  struct Case {
    const char* name;
    std::vector<Step> steps;
    double looked_at;
    bool dropped;
  };
  // The limit is exclusive: an event seen at 0 is no drop at grace but is one at grace + 1. One
  // report settles one event: with two key downs seen at 0 and 1 and a single report at 2,
  // whichever stays unmatched is at least grace + 1 old at grace + 2.
  const Case cases[] = {
      {"reported after it was seen", {{Step::Seen, kLeftDown, 0}, {Step::Reported, kLeftDown, 30}}, 5000, false},
      {"reported before it was seen", {{Step::Reported, kKeyDown, 0}, {Step::Seen, kKeyDown, 500}}, 5000, false},
      {"not reported, within the grace", {{Step::Seen, kLeftDown, 0}}, grace, false},
      {"not reported, past the grace", {{Step::Seen, kLeftDown, 0}}, grace + 1, true},
      {"another button reported in its place",
       {{Step::Seen, kLeftDown, 0}, {Step::Reported, kRightDown, 10}}, grace + 1, true},
      {"the down reported, the up not",
       {{Step::Seen, kLeftDown, 0}, {Step::Reported, kLeftDown, 5}, {Step::Seen, kLeftUp, 100}}, grace + 101, true},
      {"only reports, which the witness did not see", {{Step::Reported, kLeftDown, 0}}, 5000, false},
      {"a report too late to match, then a seen event",
       {{Step::Reported, kLeftDown, 0}, {Step::Seen, kLeftDown, grace + 500}}, grace + 400, false},
      {"two seen, one reported", {{Step::Seen, kKeyDown, 0}, {Step::Seen, kKeyDown, 1}, {Step::Reported, kKeyDown, 2}},
       grace + 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HookWatch watch;
    for (const Step& s : c.steps) {
      // What is looked at before a step, as each frame does.
      EXPECT_EQ(watch.dropped(s.at), std::nullopt) << "early alarm";
      if (s.what == Step::Seen)
        watch.witnessed(s.input, s.at);
      else
        watch.reported(s.input, s.at);
    }
    // As each look before a step had to be empty, a drop expected by the row can come only from
    // this last look.
    EXPECT_EQ(watch.dropped(c.looked_at).has_value(), c.dropped);
  }
}

TEST(HookWatch, ADropIsNamedOnceByTheFrameOfItsFirstLostEvent) {
  HookWatch watch;
  watch.witnessed(kLeftDown, 0, 7);
  watch.witnessed(kLeftUp, 10, 8);
  // The answer is the third argument of the earliest lost event, 7 and not 8. The next look stays
  // empty although the button up was never reported either.
  EXPECT_EQ(watch.dropped(2000), 7);
  EXPECT_EQ(watch.dropped(2020), std::nullopt);
  watch.witnessed(kKeyDown, 3000, 150);
  watch.reported(kKeyDown, 3010);
  EXPECT_EQ(watch.dropped(9000), std::nullopt);
  // The count takes in matched and lost events alike: two lost and one reported make 3.
  EXPECT_EQ(watch.witnessed_count(), 3);
}

}  // namespace
}  // namespace qzr::testing
