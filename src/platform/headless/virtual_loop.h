#pragma once
// The headless window thread: a virtual clock and a message queue of scripted events and timers.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/pump.h"

namespace qzr::headless {

struct Backend;
class HeadlessTimer;

// Time moves only in the waits and the loops; a handler that waits (a nested delay) moves it
// for every loop that encloses it.
class VirtualLoop : public Clock, public MessagePump {
 public:
  explicit VirtualLoop(Backend& backend) : backend_(backend) {}

  double now_ms() override { return now_; }

  // Runs, in time order, every event due by now and every timer due by now (each timer at
  // most once per call, as WM_TIMER), until nothing is due. At equal times events come first,
  // as posted messages come before WM_TIMER.
  void process_messages() override;
  // Moves the clock to the deadline or to the next event or timer due, whichever is earlier;
  // never backwards.
  bool wait_message_until(double deadline_ms) override;
  // Returns after quit(), or when nothing is left that could ever run (no event queued, no
  // timer running): a test has no user to wait for. A running timer keeps it going, so tests
  // use run_main_loop_until.
  void run_main_loop() override;
  void quit() override { quit_ = true; }
  bool quit_requested() const override { return quit_; }

  double now() const { return now_; }
  // Work that takes time (a scripted cost): the clock moves on, nothing is handled.
  void spend(double ms) { now_ += ms; }
  // A scripted event is still queued (timers aside).
  bool has_events() const { return !events_.empty(); }
  size_t running_timers() const;
  void at(double at_ms, std::function<void()> action);
  void run_until(double at_ms);
  bool run_main_loop_until(double limit_ms);

  // Timers register themselves for their lifetime.
  uint64_t add_timer(HeadlessTimer& timer);
  void remove_timer(HeadlessTimer& timer);
  // A destroyed window's timers stop for good, as DestroyWindow kills them.
  void orphan_timers_of(uintptr_t form);
  void detach_timers();

 private:
  std::optional<double> next_due() const;
  HeadlessTimer* due_timer(const std::vector<uint64_t>& fired_in_this_pass) const;

  Backend& backend_;
  double now_ = 0;
  bool quit_ = false;
  uint64_t next_event_ = 0;
  uint64_t next_timer_ = 0;
  // (due time, queue order) keeps equal times in the order they were queued.
  std::map<std::pair<double, uint64_t>, std::function<void()>> events_;
  std::vector<HeadlessTimer*> timers_;  // in creation order, which breaks ties
};

}  // namespace qzr::headless
