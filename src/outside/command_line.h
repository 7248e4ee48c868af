#pragma once
// The command line: what a start of QZR.exe asks for. Options begin with "/" in any letter
// case; a value is the next argument, taken whole, so a script may be named "-x" or "/x".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qzr {

class TextCodec;

enum class CommandAction : uint8_t {
  None,     // no action: the program starts as it always did (with /hide, in the tray)
  Play,     // /play NAME: a script of jb_rec
  Scratch,  // /scratch: the scratch recording
  Chain,    // /chain NAME: a chain of jb_chain.ini
  Stop,     // /stop: ends a playback or chain and the clicker
};

struct Command {
  CommandAction action = CommandAction::None;
  std::string name;  // Play and Chain
  // For this run only; without them the count is 1 and the speed the slider's. 0: endless.
  std::optional<int32_t> count;
  std::optional<int32_t> speed;
  bool wait = false;        // returns when what it asked for has ended
  bool hide = false;        // the copy this command starts begins in the notification area
  bool exit_after = false;  // the copy this command starts ends after the playback
  bool operator==(const Command&) const = default;
};

inline constexpr int32_t kCommandSpeedMax = 19;

struct ParsedCommandLine {
  std::optional<Command> command;
  // Why the arguments do not read, when they do not (exit code 2).
  std::string problem;
};

// args without the program's own name, UTF-8. A name must be a script's or chain's name that
// code page 936 holds; whether that script or chain exists is the running copy's to say.
ParsedCommandLine parse_command_line(const std::vector<std::string>& args, TextCodec& codec);

// The command as arguments again (parse_command_line reads it back as itself).
std::vector<std::string> command_arguments(const Command& command);

}  // namespace qzr
