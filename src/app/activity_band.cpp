#include "app/activity_band.h"

#include "app/main_texts.h"
#include "app/main_views.h"
#include "platform/ui.h"
#include "state/message_line.h"

namespace qzr {

namespace t = main_texts;

namespace {

constexpr unsigned kRecording = 1, kClicking = 2, kPlaying = 4, kWatching = 8;

unsigned running_mask(const ActivityNow& now) {
  return (now.recording ? kRecording : 0) | (now.clicking ? kClicking : 0) | (now.playing ? kPlaying : 0) |
         (now.watching ? kWatching : 0);
}

std::string playback_words(const PlayProgress& p) {
  return p.steps > 0 ? t::chain_words(p.step, p.steps) : t::playing_words(p.pass, p.passes);
}

}  // namespace

std::string activity_words(const ActivityNow& now) {
  if (now.clicking) return t::clicking_words(now.clicks);
  if (now.playing && !now.stopping) return playback_words(now.progress);
  if (now.recording) return t::recording_words(now.frames);
  if (now.playing) return playback_words(now.progress);
  if (now.watching) return t::kWatching;
  return t::kIdle;
}

ActivityBand::ActivityBand(MessageLineDisplay& display, MessageLine& line, std::function<ActivityNow()> now,
                           std::unique_ptr<Timer> timer)
    : display_(display), line_(line), now_(std::move(now)), timer_(std::move(timer)) {
  display_.on_message = [this] { absent_since_message_ = ~running_mask(now_()); };
  timer_->on_timer = [this] { look(); };
  timer_->set_interval_ms(kEveryMs);
  look();
}

ActivityBand::~ActivityBand() { display_.on_message = nullptr; }

void ActivityBand::wake() {
  if (!timer_->enabled()) timer_->set_enabled(true);
}

void ActivityBand::look() {
  const ActivityNow now = now_();
  const unsigned running = running_mask(now);
  if ((running & absent_since_message_) && line_.passing_shown()) line_.give_way();
  absent_since_message_ |= ~running;
  if (!running) timer_->set_enabled(false);
  std::string words = activity_words(now);
  if (words == shown_) return;
  shown_ = std::move(words);
  display_.show_running(shown_);
}

}  // namespace qzr
