#pragma once
// The recorder: samples the pointer every 20 ms into the scratch script, with the button and
// key events that the hook libraries and its own keyboard hook report between two samples:
// the last event's text in kp as each event arrives, and every event of the mouse and keyboard
// libraries in ev, written with the frame's point.
#include <cstdint>
#include <memory>
#include <string>

#include "ini/ini_file.h"
#include "platform/desktop.h"
#include "platform/hook_libraries.h"
#include "platform/hook_messages.h"
#include "platform/ui.h"
#include "script/frame_window.h"
#include "script/hook_watch.h"
#include "script/recorded_events.h"
#include "script/script_format.h"
#include "script/script_status.h"

namespace qzr {

class CurrentScript;
class Messages;
class Platform;
struct ProgramState;

// What the recorder shows: the scratch script in the status line once it is stored, and
// meanwhile the lights of a recording.
class RecorderView : public ScriptStatusView {
 public:
  // The recording indicator and the blinking tray icon; off puts both back at rest.
  virtual void show_recording(bool on) = 0;

 protected:
  ~RecorderView() = default;
};

class Recorder {
 public:
  static constexpr uint32_t kMouseBaseMessage = kMouseHookBaseMessage;
  static constexpr int32_t kFrameLimit = 1000000000;

  // window: where the hook libraries post their messages, and the owner of the limit's box.
  // messages: where a hook the system dropped is named. current: the scratch becomes current at
  // the start.
  Recorder(Platform& platform, ProgramState& state, CurrentScript& current, Form& window, RecorderView& view,
           Messages& messages);
  ~Recorder();

  // One whole recording; returns when it has ended and the script is stored.
  void rec();
  // Ends the recording at its next frame; the script is then stored.
  void stop() { recording_ = false; }
  bool recording() const { return recording_; }
  // The window procedure's part: writes the event a hook library reported during a recording
  // run.
  void on_hook_event(const HookEvent& event);
  int32_t frame_count() const { return frame_count_; }

 private:
  void start();
  // The old scratch script must be gone before the new one is written; false when it stays.
  bool remove_old_scratch();
  void sample_loop();
  void finish(bool failed);
  // After a write that failed: the file closed after the frames written whole, as many as there
  // is room for, and the message line says why and what stayed.
  void close_after_failed_write();
  void kb_hook_proc(const HookedKey& key);
  void install_kb_hook();
  // A hook the system dropped: the hooks again, and the frame whose events may be missing named.
  void restart_hooks(int32_t frame);
  void write_event(const std::string& text);
  std::string key_event_text(const HookedKeyName& key);
  void take(const HookedMouse& mouse);
  void take(const HookedKeyName& key);
  void take(const HookedKeyCodes& codes);

  Platform& platform_;
  ProgramState& state_;
  CurrentScript& current_;
  Form& window_;
  RecorderView& view_;
  Messages& messages_;
  std::unique_ptr<IniFile> script_ini_;
  std::unique_ptr<KeyboardHook> kb_hook_;
  std::unique_ptr<InputWitness> witness_;
  HookWatch hook_watch_;
  RecordedEvents events_;
  FrameWindows frame_windows_;
  int32_t frame_count_ = 0;
  ScriptScreen screen_;  // as the recording began
  bool recording_ = false;
  bool in_run_ = false;
  bool failed_ = false;
};

}  // namespace qzr
