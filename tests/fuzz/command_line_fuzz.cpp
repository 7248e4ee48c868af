// The command line: any arguments (the input split at NUL bytes) either read as a command that
// its own arguments read back as, naming only a script or chain inside jb_rec's rules, or are
// refused with a reason.
#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "outside/command_line.h"
#include "platform/headless/iconv_codec.h"
#include "script/script_library.h"

using namespace qzr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.emplace_back();
    } else {
      args.back().push_back(static_cast<char>(data[i]));
    }
  }
  if (size == 0) args.clear();
  static headless::IconvCodec codec;
  const ParsedCommandLine parsed = parse_command_line(args, codec);
  FUZZ_CHECK(parsed.command.has_value() == parsed.problem.empty());
  if (!parsed.command) return 0;
  const Command& c = *parsed.command;
  if (c.action == CommandAction::Play || c.action == CommandAction::Chain) {
    FUZZ_CHECK(!script_name_problem(c.name));
    FUZZ_CHECK(codec.to_cp936(c.name).has_value());
  } else {
    FUZZ_CHECK(c.name.empty());
  }
  if (c.speed) FUZZ_CHECK(*c.speed >= 0 && *c.speed <= kCommandSpeedMax);
  if (c.count) FUZZ_CHECK(*c.count >= 0);
  FUZZ_CHECK(parse_command_line(command_arguments(c), codec).command == parsed.command);
  return 0;
}
