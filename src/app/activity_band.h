#pragma once
// The band below the tabs while the message line has nothing to say: what runs, in a few words
// ("空闲", "录制中 N 帧", "播放中 第 2/5 次", "连续播放 2/3", "连点中 N 次", "任务监视中"). It
// looks every kEveryMs while something may run, so that the words change at most that often and
// a click run or a recording pays for nothing more than that look; once it finds nothing running
// it sleeps until woken, so that the idle program wakes for nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "script/playback.h"

namespace qzr {

class MessageLine;
class MessageLineDisplay;
class Timer;

// What runs at one moment, with how far each activity has come.
struct ActivityNow {
  bool recording = false;
  int32_t frames = 0;
  bool clicking = false;
  int64_t clicks = 0;
  // A playback is under way; stopping: its stop is requested and it ends before its next frame.
  bool playing = false;
  bool stopping = false;
  PlayProgress progress;
  bool watching = false;
};

// The words for the innermost activity: a click run runs inside a playback or the watcher's
// wait, a playback inside a recording (a recording inside a playback stops it), and the
// watcher only waits between them.
std::string activity_words(const ActivityNow& now);

class ActivityBand {
 public:
  static constexpr int kEveryMs = 250;

  // now: asked at every look. The timer is the band's own from now on.
  ActivityBand(MessageLineDisplay& display, MessageLine& line, std::function<ActivityNow()> now,
               std::unique_ptr<Timer> timer);
  ~ActivityBand();
  // Something may start now (a start the rules allowed, the watcher switched on): the looks
  // begin again, the first after kEveryMs.
  void wake();

 private:
  void look();

  MessageLineDisplay& display_;
  MessageLine& line_;
  std::function<ActivityNow()> now_;
  std::unique_ptr<Timer> timer_;
  std::string shown_;
  // The activities seen not running since the latest message: one of them running now started
  // after that message, which has then had its say and gives way.
  unsigned absent_since_message_ = ~0u;
};

}  // namespace qzr
