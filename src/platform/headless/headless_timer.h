#pragma once
// A window timer on the virtual clock.
#include <cstdint>

#include "platform/ui.h"

namespace qzr::headless {

struct Backend;

// Enabling starts a fresh interval from now; changing the interval of a running timer
// restarts it. After a fire the next one is due one interval after the time it fired. An
// interval of 0 or less holds the timer until a positive one is set.
class HeadlessTimer : public Timer {
 public:
  HeadlessTimer(Backend& backend, uintptr_t form, int interval_ms, bool enabled);
  ~HeadlessTimer() override;
  HeadlessTimer(const HeadlessTimer&) = delete;
  HeadlessTimer& operator=(const HeadlessTimer&) = delete;

  bool enabled() override { return enabled_; }
  void set_enabled(bool enabled) override;
  int interval_ms() override { return interval_ms_; }
  void set_interval_ms(int ms) override;

  uintptr_t form() const { return form_; }
  // Enabled, with an interval, and its window still alive.
  bool running() const { return enabled_ && interval_ms_ > 0 && !orphaned_; }
  double due_ms() const { return due_ms_; }
  uint64_t serial() const { return serial_; }
  void fired_at(double now_ms);
  void orphan() { orphaned_ = true; }
  void detach() { detached_ = true; }

 private:
  // The period SetTimer actually uses: below 10 ms it runs at 10 ms (USER_TIMER_MINIMUM).
  double period_ms() const;
  void restart();

  Backend& backend_;
  uintptr_t form_;
  int interval_ms_;
  bool enabled_ = false;
  bool orphaned_ = false;
  bool detached_ = false;
  double due_ms_ = 0;
  uint64_t serial_;
};

}  // namespace qzr::headless
