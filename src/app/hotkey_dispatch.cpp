// on_hotkey: every global hotkey arrives here and asks the rules between the activities
// (state/activity_rules.h) through carry_out, which the library's plays (play_from_library.cpp)
// ask too. Stops only change the owners' state; starts that the rules allow run their activity
// right here, nested inside whatever loop was running.
#include <optional>

#include "app/main_texts.h"
#include "app/main_window.h"
#include "hotkeys/hotkey_ids.h"
#include "state/remind.h"
#include "tasks/task_window.h"

namespace qzr {

namespace t = main_texts;

namespace {

// Maps a hotkey id to the question put to the rules. An id outside this table gives nullopt, which
// on_hotkey drops without a message, so a new activity hotkey needs a case here before it does
// anything.
std::optional<Ask> ask_of(int32_t id) {
  switch (id) {
    case kHotkeyRecordStart:
      return Ask::Record;
    case kHotkeyRecordStop:
      return Ask::EndRecord;
    case kHotkeyClickStart:
      return Ask::Click;
    case kHotkeyClickStop:
      return Ask::EndClick;
    case kHotkeyPlayStart:
      return Ask::Play;
    case kHotkeyPlayStop:
      return Ask::EndPlay;
    case kHotkeyPause:
      return Ask::Pause;
    case kHotkeyTaskStop:
      return Ask::EndWatch;
    default:
      return std::nullopt;
  }
}

}  // namespace

void TForm_mainb::on_hotkey(int32_t id) {
  if (id == kHotkeyColorCapture) {
    if (task_window) task_window->capture();
    return;
  }
  const std::optional<Ask> asked = ask_of(id);
  if (!asked) return;
  const Ask ask = *asked;
  // Taken before the rules are asked, so a refused start still moves the fixed position.
  if (ask == Ask::Click && clicker_fields_->fixed_position())
    clicker_.take_fixed_position(platform_.desktop().cursor_pos());

  if (!carry_out(ask)) return;
  switch (ask) {
    case Ask::Record:
      recorder_->rec();
      break;
    case Ask::Click:
      clicker_fields_->start_run();
      save_click_fields();
      clicker_.run(*clicker_fields_);
      break;
    case Ask::Play: {
      // Started while hidden in the tray: the balloon says when it has ended.
      const bool hidden = message_display_->in_tray();
      const std::string count = playback_fields_->count_text();
      playback_.repeat(*playback_fields_, current_script_);
      if (hidden) say_play_ended(current_script_.shown_name(), count, playback_.end(), false);
      break;
    }
    default:
      break;
  }
}

bool TForm_mainb::carry_out(Ask ask) {
  const Outcome outcome = decide(ask, running());
  if (outcome.refusal != Refusal::None) {
    refuse(outcome.refusal);
    return false;
  }
  end_what(outcome);
  if (outcome.toggle_pause) playback_.toggle_pause();
  if (!outcome.start) return false;
  if (outcome.clear_stop) playback_.clear_stop();
  activity_band_->wake();
  return true;
}

// The flags are independent, so one outcome can end several activities. Callers run this before
// any start.
void TForm_mainb::end_what(const Outcome& outcome) {
  if (outcome.end_recording) recorder_->stop();
  if (outcome.end_playback) playback_.stop();
  if (outcome.end_clicking) clicker_.stop();
  if (outcome.end_watching) watcher_->stop();
}

void TForm_mainb::refuse(Refusal refusal) {
  Ui& ui = platform_.ui();
  switch (refusal) {
    case Refusal::ClickingNoRecord:
      remind(ui, t::kClickingNoRecord);
      break;
    case Refusal::WatcherNoRecordOrPlay:
      remind(ui, t::kTaskRunning, MbButtons::Ok, nullptr, kRemindAsciiCaption);
      break;
    case Refusal::RecordingNoClick:
      remind(ui, t::kRecordingNoClick);
      break;
    case Refusal::ClickingNoPlay:
      remind(ui, t::kClickingNoPlay);
      break;
    // A run from outside shows no box: its sender gets the code.
    case Refusal::BusyNoOutsidePlay:
    case Refusal::None:
      break;
  }
}

}  // namespace qzr
