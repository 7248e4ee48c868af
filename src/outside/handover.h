#pragma once
// A command handed from a new process to the copy already running, and back. The sender waits
// at most kHandOverTimeoutMs for the window of a copy still starting and as long for its
// answer; the running copy answers at once and posts itself the start, so that no sender is
// held while a playback runs, and sends the run's end to a waiting sender's reply window.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "outside/command_line.h"
#include "outside/command_message.h"
#include "outside/exit_codes.h"

namespace qzr {

class Clock;
class CommandLink;
class MessagePump;
class Timer;

inline constexpr int32_t kHandOverTimeoutMs = 5000;

// The running copy's window, looked for again for up to kHandOverTimeoutMs while the copy
// that holds the instance token is still starting; 0 when none shows.
uintptr_t find_running_copy(CommandLink& link, Clock& clock, MessagePump& pump, const std::string& window_class);

// The sender's side, the window found: the answer's code, or with /wait the run's. 4 when no
// answer comes in time, 5 when the running copy's process ends before the run does.
ExitCode hand_over(CommandLink& link, uintptr_t window, const Command& command);

// What the running copy does with a command from outside.
class OutsideRunner {
 public:
  // A stop from outside, carried out at once.
  virtual void stop_from_outside() = 0;
  // Whether the run may start now: Done, or the refusal's code.
  virtual ExitCode may_start(const Command& command) = 0;
  // The run, to its end.
  virtual ExitCode run_from_outside(const Command& command) = 0;

 protected:
  ~OutsideRunner() = default;
};

// The running copy's side.
class OutsideCommands {
 public:
  // start_timer: the posted start, through the window's queue.
  OutsideCommands(CommandLink& link, OutsideRunner& runner, std::unique_ptr<Timer> start_timer);
  ~OutsideCommands();

  // WM_COPYDATA with our tag: the answer, or 0 for bytes that are not a command of ours and for
  // a command whose sender has given up waiting for the answer.
  intptr_t receive(const std::string& bytes);
  // This process's own command line: it runs as one from outside, and ended gets its code.
  void start_own(const Command& command, std::function<void(ExitCode)> ended);
  // A run asked for is waiting for its start or runs.
  bool busy() const { return !pending_.empty() || running_; }

 private:
  struct Pending {
    uint32_t id = 0;
    Command command;
    uint64_t reply_window = 0;
    std::function<void(ExitCode)> ended;
  };
  void post(Pending pending);
  void start_pending();
  void tell_end(const Pending& run, ExitCode code);

  CommandLink& link_;
  OutsideRunner& runner_;
  std::unique_ptr<Timer> start_timer_;
  std::deque<Pending> pending_;
  bool running_ = false;
  uint32_t next_id_ = 1;
};

}  // namespace qzr
