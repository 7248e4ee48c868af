// The messages between copies: any bytes either read as a command or a run's end that writes
// back as the same bytes, with a bounded name and values in their ranges, or are ignored.
#include <cstdint>
#include <string>

#include "check.h"
#include "outside/command_message.h"

using namespace qzr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (std::optional<CommandMessage> m = read_command_message(bytes)) {
    FUZZ_CHECK(m->command.name.size() <= kCommandNameMaxBytes);
    if (m->command.speed) FUZZ_CHECK(*m->command.speed >= 0 && *m->command.speed <= kCommandSpeedMax);
    if (m->command.count) FUZZ_CHECK(*m->command.count >= 0);
    FUZZ_CHECK(write_command_message(*m) == bytes);
  }
  if (std::optional<RunEndMessage> end = read_run_end_message(bytes)) {
    FUZZ_CHECK(write_run_end_message(*end) == bytes);
  }
  if (size >= 4) {
    intptr_t value = 0;
    for (int i = 0; i < 4; ++i) value |= intptr_t{data[i]} << (8 * i);
    if (std::optional<CommandAnswer> a = decode_answer(value)) FUZZ_CHECK(encode_answer(*a) == value);
  }
  return 0;
}
