// The command line: every way it reads, and every way it does not.
#include "outside/command_line.h"

#include <gtest/gtest.h>

#include "platform/headless/iconv_codec.h"

namespace qzr {
namespace {

struct Reads {
  std::vector<std::string> args;
  Command command;
};

Command play(std::string name) {
  Command c;
  c.action = CommandAction::Play;
  c.name = std::move(name);
  return c;
}

TEST(CommandLine, ReadsEveryAction) {
  Command scratch;
  scratch.action = CommandAction::Scratch;
  Command chain;
  chain.action = CommandAction::Chain;
  chain.name = "早上";
  chain.count = 0;
  Command stop;
  stop.action = CommandAction::Stop;
  stop.wait = true;
  Command full = play("a b");
  full.count = 2147483647;
  full.speed = 19;
  full.wait = full.hide = full.exit_after = true;
  Command hidden;
  hidden.hide = true;
  Command dash = play("-x");
  dash.speed = 0;
  const Reads cases[] = {
      {{}, Command{}},
      {{"/hide"}, hidden},
      {{"/play", "a"}, play("a")},
      {{"/PLAY", "a"}, play("a")},
      {{"/Play", "a"}, play("a")},
      {{"/speed", "0", "/play", "-x"}, dash},
      {{"/play", "a b", "/count", "2147483647", "/SPEED", "19", "/wait", "/Hide", "/EXIT"}, full},
      {{"/play", "a]b"}, play("a]b")},  // a file's name may hold it, a chain's may not
      {{"/scratch"}, scratch},
      {{"/chain", "早上", "/count", "0"}, chain},
      {{"/stop", "/wait"}, stop},
  };
  headless::IconvCodec codec;
  for (const Reads& c : cases) {
    const ParsedCommandLine parsed = parse_command_line(c.args, codec);
    ASSERT_TRUE(parsed.command) << ::testing::PrintToString(c.args) << ": " << parsed.problem;
    EXPECT_EQ(*parsed.command, c.command) << ::testing::PrintToString(c.args);
    // The arguments it makes for a shortcut or a schedule read back as the same command.
    EXPECT_EQ(parse_command_line(command_arguments(*parsed.command), codec).command, parsed.command);
  }
}

TEST(CommandLine, RefusesWhatDoesNotRead) {
  const std::vector<std::string> cases[] = {
      {"play", "a"},                       // no option
      {"/"},                               // no option name
      {"/plays", "a"},                     // unknown option
      {"-play", "a"},                      // options begin with /
      {"/play"},                           // missing value
      {"/play", "/wait"},                  // the value taken whole: no script's name
      {"/play", "a", "/count"},            // missing value
      {"/play", "a", "/count", "x"},       // no number
      {"/play", "a", "/count", "-1"},      // out of range
      {"/play", "a", "/count", "+1"},      // a sign is no digit
      {"/play", "a", "/count", " 1"},      // nor a blank
      {"/play", "a", "/count", "0x10"},    // nor hexadecimal
      {"/play", "a", "/count", "2147483648"},
      {"/play", "a", "/count", "99999999999"},
      {"/play", "a", "/count", ""},
      {"/play", "a", "/speed", "20"},
      {"/play", "a", "/count", "1", "/count", "2"},
      {"/play", "a", "/wait", "/wait"},
      {"/play", "a", "/chain", "c"},       // two actions at once
      {"/play", "a", "/stop"},
      {"/scratch", "/scratch"},
      {"/play", "..\\x"},                  // escapes jb_rec
      {"/play", "..\\..\\windows\\x"},
      {"/play", "c:x"},
      {"/play", "a/b"},
      {"/play", ".."},
      {"/play", ""},
      {"/play", "con"},
      {"/chain", "a|b"},
      {"/chain", "a]b"},                   // a section's name cannot hold it
      {"/play", "\xF0\x9F\x98\x80"},       // code page 936 cannot hold it
      {"/chain", "\xE0\xB8\x81"},        // Thai
      {"/count", "2"},                     // nothing to count
      {"/speed", "2"},
      {"/exit"},
      {"/wait"},
      {"/stop", "/count", "2"},
      {"/stop", "/hide"},
      {"/stop", "/exit"},
  };
  headless::IconvCodec codec;
  for (const std::vector<std::string>& args : cases) {
    const ParsedCommandLine parsed = parse_command_line(args, codec);
    EXPECT_FALSE(parsed.command) << ::testing::PrintToString(args);
    EXPECT_FALSE(parsed.problem.empty()) << ::testing::PrintToString(args);
  }
}

}  // namespace
}  // namespace qzr
