#pragma once
// What one copy of the program hands another in WM_COPYDATA: a command, and later the end of
// the run it started. Both begin with the magic value and the version, and are read as any
// input from outside: exact lengths, a bounded name, values in their ranges, else ignored.
// The answer to a command is the receiver's return value (encode_answer).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "outside/command_line.h"
#include "outside/exit_codes.h"

namespace qzr {

// WM_COPYDATA's dwData: "QZRc", and the first four bytes of every message.
inline constexpr uint32_t kCommandMagic = 0x63525A51;
inline constexpr uint16_t kCommandVersion = 1;
// Longer than any name a script's file can take (MAX_PATH wide characters, 3 bytes each).
inline constexpr size_t kCommandNameMaxBytes = 780;

struct CommandMessage {
  Command command;
  // The sender's clock (Clock::now_ms, shared by the processes of one session) when it sent;
  // a receiver that sees it only after the sender's time-out drops it.
  uint32_t sent_at_ms = 0;
  // Where the run's end goes (ReplyWindow::handle); 0 for none.
  uint64_t reply_window = 0;
  bool operator==(const CommandMessage&) const = default;
};

struct RunEndMessage {
  uint32_t run_id = 0;
  ExitCode code = ExitCode::Done;
  bool operator==(const RunEndMessage&) const = default;
};

std::string write_command_message(const CommandMessage& message);
std::optional<CommandMessage> read_command_message(std::string_view bytes);
std::string write_run_end_message(const RunEndMessage& message);
std::optional<RunEndMessage> read_run_end_message(std::string_view bytes);

// The receiver's answer as WM_COPYDATA's return value: never 0, which is what a window that
// does not know the message returns. Accepted: ExitCode::Done with the run's id.
struct CommandAnswer {
  ExitCode code = ExitCode::Done;
  uint32_t run_id = 0;
  bool operator==(const CommandAnswer&) const = default;
};
inline constexpr uint32_t kRunIdMax = 0xFFFFF;
intptr_t encode_answer(const CommandAnswer& answer);
std::optional<CommandAnswer> decode_answer(intptr_t value);

}  // namespace qzr
