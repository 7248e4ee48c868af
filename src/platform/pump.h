#pragma once

namespace qzr {

// The window thread's message queue.
class MessagePump {
 public:
  virtual ~MessagePump() = default;
  // Handles every message that is pending now (keeping modal windows usable), then returns.
  // A quit request is kept for the main loop, never swallowed.
  virtual void process_messages() = 0;
  // Sleeps until a message arrives or the clock reaches deadline_ms (Clock::now_ms), whichever
  // comes first. Does not handle the message. False when it reached the deadline with no
  // message come; true when one is, or may be, pending.
  virtual bool wait_message_until(double deadline_ms) = 0;
  // The same wait right after process_messages found the queue empty: it need not look again
  // before it sleeps.
  virtual bool wait_after_look_until(double deadline_ms) { return wait_message_until(deadline_ms); }
  // The main message loop; returns after quit().
  virtual void run_main_loop() = 0;
  virtual void quit() = 0;
  // True once quit() has been asked for: nested loops unwind by their flags, not by this.
  virtual bool quit_requested() const = 0;
};

}  // namespace qzr
