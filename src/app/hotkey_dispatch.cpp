// on_hotkey: every global hotkey arrives here. Stops only change flags; starts that the guards
// allow run their activity right here, nested inside whatever loop was running.
#include "app/main_texts.h"
#include "app/main_window.h"
#include "hotkeys/hotkey_ids.h"

namespace qzr {

namespace t = main_texts;

void TForm_mainb::on_hotkey(int32_t id) {
  RunState& f = flags();
  switch (id) {
    case kHotkeyRecordStart:
      if (clicking) {
        refuse(t::kClickingNoRecord, t::kRemind);
      } else if (task_watcher_on()) {
        refuse(t::kTaskRunning, t::kRemindAscii);
      } else if (!f.recording) {
        // The recorder is not built yet: nothing starts.
      }
      break;
    case kHotkeyRecordStop:
      f.recording = false;
      break;
    case kHotkeyClickStart:
      if (CB1->checked()) {
        // Taken before the guard, so a refused start still moves the fixed position.
        Point p = platform_.desktop().cursor_pos();
        fix_x = p.x;
        fix_y = p.y;
      }
      if (f.recording) {
        refuse(t::kRecordingNoClick, t::kRemind);
      } else {
        // The click loop is not built yet: nothing starts.
      }
      break;
    case kHotkeyClickStop:
      clicking = false;
      break;
    case kHotkeyPlayStart:
      if (clicking) {
        refuse(t::kClickingNoPlay, t::kRemind);
      } else if (task_watcher_on()) {
        refuse(t::kTaskRunning, t::kRemindAscii);
      } else {
        // The repeat run is not built yet: nothing plays.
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
    default:
      break;
  }
}

}  // namespace qzr
