#include "outside/handover.h"

#include "platform/clock.h"
#include "platform/command_link.h"
#include "platform/pump.h"
#include "platform/ui.h"
#include "platform/wait.h"

namespace qzr {

uintptr_t find_running_copy(CommandLink& link, Clock& clock, MessagePump& pump, const std::string& window_class) {
  const double from = clock.now_ms();
  for (;;) {
    if (uintptr_t window = link.find_window(window_class)) return window;
    if (clock.now_ms() - from >= kHandOverTimeoutMs) return 0;
    delay(clock, pump, 50);
  }
}

ExitCode hand_over(CommandLink& link, uintptr_t window, const Command& command) {
  std::unique_ptr<ReplyWindow> reply;
  CommandMessage message{command, 0, 0};
  if (command.wait && command.action != CommandAction::Stop) {
    reply = link.open_reply_window(kCommandMagic);
    message.reply_window = reply->handle();
  }
  message.sent_at_ms = link.tick_ms();
  const std::optional<intptr_t> sent =
      link.send(window, kCommandMagic, write_command_message(message), kHandOverTimeoutMs);
  const std::optional<CommandAnswer> answer = sent ? decode_answer(*sent) : std::nullopt;
  if (!answer) return ExitCode::Refused;
  if (answer->code != ExitCode::Done || !reply) return answer->code;
  for (;;) {
    const std::optional<std::string> bytes = reply->wait(window);
    if (!bytes) return ExitCode::Stopped;
    const std::optional<RunEndMessage> end = read_run_end_message(*bytes);
    if (end && end->run_id == answer->run_id) return end->code;
  }
}

OutsideCommands::OutsideCommands(CommandLink& link, OutsideRunner& runner, std::unique_ptr<Timer> start_timer)
    : link_(link), runner_(runner), start_timer_(std::move(start_timer)) {
  start_timer_->set_enabled(false);
  start_timer_->set_interval_ms(1);
  start_timer_->on_timer = [this] { start_pending(); };
}

OutsideCommands::~OutsideCommands() = default;

intptr_t OutsideCommands::receive(const std::string& bytes) {
  const std::optional<CommandMessage> message = read_command_message(bytes);
  if (!message) return 0;
  // Delivered only after the sender stopped waiting (this copy was held up): it has reported
  // no answer, so the command must not run.
  if (link_.tick_ms() - message->sent_at_ms > static_cast<uint32_t>(kHandOverTimeoutMs)) return 0;
  const Command& command = message->command;
  if (command.action == CommandAction::Stop) {
    // What waits for its start ends with the runs that are stopped.
    for (const Pending& p : pending_) tell_end(p, ExitCode::Stopped);
    pending_.clear();
    runner_.stop_from_outside();
    return encode_answer({ExitCode::Done, 0});
  }
  if (command.action == CommandAction::None) return encode_answer({ExitCode::BadArguments, 0});
  const ExitCode allowed = busy() ? ExitCode::Refused : runner_.may_start(command);
  if (allowed != ExitCode::Done) return encode_answer({allowed, 0});
  const uint32_t id = next_id_;
  next_id_ = next_id_ == kRunIdMax ? 1 : next_id_ + 1;
  post({id, command, message->reply_window, {}});
  return encode_answer({ExitCode::Done, id});
}

void OutsideCommands::start_own(const Command& command, std::function<void(ExitCode)> ended) {
  const ExitCode allowed = runner_.may_start(command);
  if (allowed != ExitCode::Done) {
    ended(allowed);
    return;
  }
  post({0, command, 0, std::move(ended)});
}

void OutsideCommands::post(Pending pending) {
  pending_.push_back(std::move(pending));
  start_timer_->set_enabled(true);
}

void OutsideCommands::start_pending() {
  start_timer_->set_enabled(false);
  while (!pending_.empty() && !running_) {
    Pending run = std::move(pending_.front());
    pending_.pop_front();
    // Asked again: something may have started since the answer.
    ExitCode code = runner_.may_start(run.command);
    if (code == ExitCode::Done) {
      running_ = true;
      struct Done {
        bool& running;
        ~Done() { running = false; }
      } done{running_};
      code = runner_.run_from_outside(run.command);
    }
    tell_end(run, code);
  }
}

void OutsideCommands::tell_end(const Pending& run, ExitCode code) {
  if (run.ended) run.ended(code);
  if (run.reply_window != 0)
    link_.send(static_cast<uintptr_t>(run.reply_window), kCommandMagic, write_run_end_message({run.id, code}),
               kHandOverTimeoutMs);
}

}  // namespace qzr
