#pragma once
// The play count every playback shares however they nest: an endless run, a repeat run's passes
// left, no further pass, or a chain's run. A run started inside another overwrites it, and the
// outer one then goes on from what the inner one left.
//
// Its number is the one the repeat run has always kept (tests and users' reports read it):
// 0 endless, N + 2 with N passes left, 1 and 2 no further pass, 3 while a chain plays. 64 bits
// wide, so that the largest count field's N + 2 still fits.
#include <cstdint>

namespace qzr {

class PlayCount {
 public:
  enum class State : uint8_t { Endless, PassesLeft, NoFurtherPass, Chain };

  static constexpr PlayCount endless() { return PlayCount(0); }
  // The count field's n passes; n below 1 plays none (n = -2 reads as endless, as it always
  // did: the endless run then ends at once, its field not reading 0).
  static constexpr PlayCount passes(int64_t n) { return PlayCount(n + 2); }
  static constexpr PlayCount no_further_pass() { return PlayCount(2); }
  static constexpr PlayCount chain() { return PlayCount(kChainValue, true); }

  constexpr State state() const {
    if (chain_) return State::Chain;
    if (value_ == 0) return State::Endless;
    return value_ >= 3 ? State::PassesLeft : State::NoFurtherPass;
  }
  // The repeat run plays another pass.
  constexpr bool another_pass() const {
    const State s = state();
    return s == State::Endless || s == State::PassesLeft;
  }
  // A pass of the repeat run has played: one fewer left; an endless run stays endless.
  constexpr void pass_played() {
    if (state() != State::Endless) --value_;
    chain_ = false;
  }
  constexpr int64_t value() const { return value_; }

 private:
  static constexpr int64_t kChainValue = 3;
  explicit constexpr PlayCount(int64_t value, bool chain = false) : value_(value), chain_(chain) {}

  int64_t value_;
  bool chain_;
};

}  // namespace qzr
