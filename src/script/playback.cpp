#include "script/playback.h"

#include "core/int_conv.h"
#include "platform/platform.h"
#include "script/current_script.h"
#include "script/script_library.h"
#include "state/program_state.h"


namespace qzr {

Playback::Playback(Platform& platform, ProgramState& state)
    : platform_(platform),
      state_(state),
      input_(platform.desktop()),
      targets_(platform.desktop()),
      follow_(platform.desktop(), platform.clock()) {}

Playback::Run::~Run() {
  if (--playback_.runs_ == 0) playback_.input_.release();
}

void Playback::repeat(RepeatView& view, const CurrentScript& current, bool strict) {
  Run run(*this);
  const std::string count = view.count_text();
  count_ = count == "0" ? PlayCount::endless() : PlayCount::passes(str_to_int(count));
  const int64_t passes = count_.state() == PlayCount::State::Endless ? 0 : count_.value() - 2;
  for (int64_t pass = 1; count_.another_pass(); ++pass) {
    // An endless run ends once the count field holds another number.
    if (count_.state() == PlayCount::State::Endless && str_to_int(view.count_text()) != 0) break;
    progress_ = {.pass = pass, .passes = passes};
    const std::string& name = current.name();
    if (strict && !name.empty() && !named_script_to_play(platform_.files(), state_.app_path, name)) {
      missing_ = true;
      break;
    }
    play(view, name, 0);
    count_.pass_played();
    if (stop_) break;
  }
}

void Playback::chain(ChainView& view, const std::vector<ChainStep>& steps) {
  Run run(*this);
  struct Ended {
    ChainView& view;
    Playback& playback;
    // A run outside the chain ends with it, as it would after a repeat run inside it.
    ~Ended() {
      playback.count_ = PlayCount::no_further_pass();
      view.chain_ended(playback.window_ending_);
    }
  } ended{view, *this};
  for (size_t i = 0; i < steps.size(); ++i) {
    const ChainStep& step = steps[i];
    for (int32_t k = 1; k <= step.count; ++k) {
      if (stop_) return;
      // Looked at before every run: the player would play the scratch recording in its place.
      if (!named_script_to_play(platform_.files(), state_.app_path, step.name)) {
        missing_ = true;
        view.skip_missing(step.name);
        break;
      }
      view.show_chain_run(i + 1, steps.size(), step.name, k, step.count);
      progress_ = {.step = i + 1, .steps = steps.size()};
      count_ = PlayCount::chain();
      play(view, step.name, 0);
      // A repeat run inside the pass took the count over.
      if (stop_ || count_.state() != PlayCount::State::Chain) return;
    }
  }
}

void Playback::stop() {
  pause_ = false;
  stop_ = true;
  // At once: what runs next inside the playback's wait (a recording) must not find its buttons
  // and keys down. The frame in hand may press again; the end releases that.
  input_.release();
}

Playback::End Playback::end() const {
  if (missing_) return End::Missing;
  if (target_lost_) return End::TargetLost;
  if (stop_) return End::Stopped;
  return End::Played;
}

void Playback::toggle_pause() { pause_ = !pause_; }

void Playback::reset() {
  stop_ = false;
  pause_ = false;
  playing_ = false;
}

}  // namespace qzr
