#include "state/activity_rules.h"

namespace qzr {

Outcome decide(Ask ask, const Running& running) {
  Outcome o;
  switch (ask) {
    case Ask::Record:
      // The clicker is asked about before the watcher; a second record start says nothing.
      if (running.clicking) {
        o.refusal = Refusal::ClickingNoRecord;
      } else if (running.watching) {
        o.refusal = Refusal::WatcherNoRecordOrPlay;
      } else if (!running.recording) {
        o.start = true;
        // A paused playback under the recording would otherwise go on once it ends.
        o.end_playback = true;
      }
      break;
    case Ask::EndRecord:
      o.end_recording = true;
      break;
    case Ask::Click:
      // Allowed during a playback, the watcher and even another click run.
      if (running.recording) {
        o.refusal = Refusal::RecordingNoClick;
      } else {
        o.start = true;
      }
      break;
    case Ask::EndClick:
      o.end_clicking = true;
      break;
    case Ask::Play:
    case Ask::PlayChain:
      // Allowed during a recording and inside another playback, which it takes the count of.
      if (running.clicking) {
        o.refusal = Refusal::ClickingNoPlay;
      } else if (running.watching) {
        o.refusal = Refusal::WatcherNoRecordOrPlay;
      } else {
        o.start = true;
        o.clear_stop = true;
      }
      break;
    case Ask::EndPlay:
      o.end_recording = true;
      o.end_playback = true;
      break;
    case Ask::Pause:
      // Also when nothing plays: the next playback then begins paused.
      o.toggle_pause = true;
      break;
    case Ask::EndWatch:
      o.end_watching = true;
      break;
    case Ask::WatcherPlay:
      // An earlier stop of a manual playback must not silence every task.
      if (!running.playing) {
        o.start = true;
        o.clear_stop = true;
      }
      break;
    case Ask::OutsidePlay:
    case Ask::OutsideChain:
      // Unlike the play hotkey, allowed while the watcher runs: it holds still meanwhile.
      if (running.recording || running.playing) {
        o.refusal = Refusal::BusyNoOutsidePlay;
      } else if (running.clicking) {
        o.refusal = Refusal::ClickingNoPlay;
      } else {
        o.start = true;
        o.clear_stop = true;
      }
      break;
    case Ask::OutsideStop:
      // Unlike the stop key, a recording goes on: its end is the user's.
      o.end_playback = true;
      o.end_clicking = true;
      break;
    case Ask::Exit:
      o.end_recording = true;
      o.end_clicking = true;
      o.end_playback = true;
      o.end_watching = true;
      break;
  }
  return o;
}

}  // namespace qzr
