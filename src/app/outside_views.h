#pragma once
// A run from outside sees the second tab's fields as any playback does, except for what the
// command gives for this run only (the count, the speed), and it shows no box.
#include <optional>
#include <string>

#include "app/main_views.h"

namespace qzr {

class OutsideRepeatView final : public RepeatView {
 public:
  OutsideRepeatView(PlaybackFields& fields, std::string count, std::optional<int32_t> speed)
      : fields_(fields), count_(std::move(count)), speed_(speed) {}
  int speed() override { return speed_ ? *speed_ : fields_.speed(); }
  bool task_watcher_on() override { return fields_.task_watcher_on(); }
  bool play_keys() override { return fields_.play_keys(); }
  Messages* messages() override { return fields_.messages(); }
  bool follow_windows() override { return fields_.follow_windows(); }
  int32_t window_wait_seconds() override { return fields_.window_wait_seconds(); }
  bool scale_to_screen() override { return fields_.scale_to_screen(); }
  bool shows_boxes() override { return false; }
  std::string count_text() override { return count_; }

 private:
  PlaybackFields& fields_;
  std::string count_;
  std::optional<int32_t> speed_;
};

class OutsideChainView final : public ChainView {
 public:
  OutsideChainView(ChainProgress& progress, std::optional<int32_t> speed) : progress_(progress), speed_(speed) {}
  int speed() override { return speed_ ? *speed_ : progress_.speed(); }
  bool task_watcher_on() override { return progress_.task_watcher_on(); }
  bool play_keys() override { return progress_.play_keys(); }
  Messages* messages() override { return progress_.messages(); }
  bool follow_windows() override { return progress_.follow_windows(); }
  int32_t window_wait_seconds() override { return progress_.window_wait_seconds(); }
  bool scale_to_screen() override { return progress_.scale_to_screen(); }
  bool shows_boxes() override { return false; }
  void show_chain_run(size_t step, size_t steps, const std::string& name, int32_t run, int32_t runs) override {
    progress_.show_chain_run(step, steps, name, run, runs);
  }
  void skip_missing(const std::string& name) override { progress_.skip_missing(name); }
  void chain_ended(const std::string& why) override { progress_.chain_ended(why); }

 private:
  ChainProgress& progress_;
  std::optional<int32_t> speed_;
};

}  // namespace qzr
