// on_hotkey: every global hotkey arrives here. Stops only change flags; starts that the guards
// allow run their activity right here, nested inside whatever loop was running.
#include "app/main_texts.h"
#include "app/main_window.h"
#include "core/int_conv.h"
#include "hotkeys/hotkey_ids.h"
#include "script/player.h"
#include "state/remind.h"
#include "tasks/task_window.h"

namespace qzr {

namespace t = main_texts;

void TForm_mainb::on_hotkey(int32_t id) {
  RunState& f = flags();
  switch (id) {
    case kHotkeyRecordStart:
      if (state.clicking) {
        remind(platform_.ui(), t::kClickingNoRecord);
      } else if (task_watcher_on()) {
        remind(platform_.ui(), t::kTaskRunning, MbButtons::Ok, nullptr, kRemindAsciiCaption);
      } else if (!f.recording) {
        rec();
      }
      break;
    case kHotkeyRecordStop:
      f.recording = false;
      break;
    case kHotkeyClickStart:
      if (fixed_position()) {
        // Taken before the guard, so a refused start still moves the fixed position.
        Point p = platform_.desktop().cursor_pos();
        state.fix_x = p.x;
        state.fix_y = p.y;
      }
      if (f.recording) {
        remind(platform_.ui(), t::kRecordingNoClick);
      } else {
        state.clicking = true;
        // However the loop ends (the stop's silent abort, a conversion error), it ends stopped.
        struct StopAfter {
          bool& clicking;
          ~StopAfter() { clicking = false; }
        } stop_after{state.clicking};
        murun(platform_, state, *this);
      }
      break;
    case kHotkeyClickStop:
      state.clicking = false;
      break;
    case kHotkeyPlayStart:
      if (state.clicking) {
        remind(platform_.ui(), t::kClickingNoPlay);
      } else if (task_watcher_on()) {
        remind(platform_.ui(), t::kTaskRunning, MbButtons::Ok, nullptr, kRemindAsciiCaption);
      } else {
        repeat_run();
      }
      break;
    case kHotkeyPlayStop:
      f.recording = false;
      f.play_pause = false;
      f.play_stop = true;
      break;
    case kHotkeyPause:
      f.play_pause = !f.play_pause;
      break;
    case kHotkeyTaskStop:
      set_task_watcher(false);
      break;
    case kHotkeyColorCapture:
      if (task_window) task_window->capture();
      break;
    default:
      break;
  }
}

void TForm_mainb::repeat_run() {
  RunState& f = flags();
  f.play_stop = false;
  const std::string count = Edit_playt->text();
  f.play_count = count == "0" ? 0 : int64_t{str_to_int(count)} + 2;
  while (f.play_count >= 3 || f.play_count == 0) {
    // An endless run ends once the count field holds another number.
    if (f.play_count == 0 && str_to_int(Edit_playt->text()) != 0) break;
    play_jb(platform_, state, *this, state.jb_name, 0);
    if (f.play_count != 0) --f.play_count;
    if (f.play_stop) break;
  }
}

}  // namespace qzr
