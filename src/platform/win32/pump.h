#pragma once
#include <windows.h>

#include "platform/clock.h"
#include "platform/pump.h"
#include "platform/win32/message_wait.h"

namespace qzr::win32 {

// The window thread's queue. A message for a window inside a dialog (#32770: message boxes,
// common dialogs) or inside a form with WS_EX_CONTROLPARENT (all of ours) goes to the dialog
// manager first, so that Tab, Enter and Esc keep working there while a wait pumps.
class Win32MessagePump : public MessagePump {
 public:
  // clock is the one whose now_ms() the deadlines of wait_message_until are given in.
  explicit Win32MessagePump(Clock& clock);

  void process_messages() override;
  bool wait_message_until(double deadline_ms) override;
  bool wait_after_look_until(double deadline_ms) override;
  void run_main_loop() override;
  void quit() override;
  bool quit_requested() const override { return quit_requested_; }

  // What the wait runs on and has learnt, for the benchmark.
  MessageWait::State wait_state() const { return wait_.state(); }

 private:
  void dispatch(MSG& msg);

  MessageWait wait_;
  bool quit_requested_ = false;
};

}  // namespace qzr::win32
