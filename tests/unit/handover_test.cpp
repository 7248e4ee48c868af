// A command handed from a new process to the running copy: the message, the answers, the
// time-outs, the posted start and the end of a waited run.
#include "outside/handover.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/headless/headless_platform.h"
#include "platform/wait.h"
#include "temp_folder.h"

namespace qzr {
namespace {

Command play(const std::string& name, bool wait = false) {
  Command c;
  c.action = CommandAction::Play;
  c.name = name;
  c.wait = wait;
  return c;
}

Command stop() {
  Command c;
  c.action = CommandAction::Stop;
  return c;
}

TEST(CommandMessage, ReadsBackWhatWasWritten) {
  Command full = play("早上 a", true);
  full.count = 0;
  full.speed = 19;
  full.hide = full.exit_after = true;
  for (const CommandMessage& m : {CommandMessage{full, 0xFFFFFFF0u, 0x123456789ull}, CommandMessage{stop(), 7, 0},
                                  CommandMessage{play(std::string(kCommandNameMaxBytes, 'n')), 1, 2}}) {
    EXPECT_EQ(read_command_message(write_command_message(m)), m);
  }
  EXPECT_EQ(read_run_end_message(write_run_end_message({9, ExitCode::TargetLost})),
            (RunEndMessage{9, ExitCode::TargetLost}));
  for (const CommandAnswer& a : {CommandAnswer{ExitCode::Done, kRunIdMax}, CommandAnswer{ExitCode::Refused, 0},
                                 CommandAnswer{ExitCode::Missing, 0}}) {
    EXPECT_NE(encode_answer(a), 0);
    EXPECT_EQ(decode_answer(encode_answer(a)), a);
  }
}

TEST(CommandMessage, IgnoresWhatIsNotOursOrDoesNotRead) {
  const std::string good = write_command_message({play("a"), 1, 0});
  auto with = [&](size_t at, char byte) {
    std::string bytes = good;
    bytes[at] = byte;
    return bytes;
  };
  std::string long_name = write_command_message({play(std::string(kCommandNameMaxBytes + 1, 'n')), 1, 0});
  Command none;
  none.action = CommandAction::Play;  // a play without a name
  Command named_stop = stop();
  named_stop.name = "a";
  const std::string cases[] = {
      "",
      good.substr(0, good.size() - 1),  // cut short
      good + "x",                       // a byte too many
      with(0, 'X'),                     // another magic value
      with(4, 2),                       // another version
      with(6, 2),                       // a run's end where a command is read
      with(20, 9),                      // no action of ours
      with(21, 64),                     // a flag of no meaning
      with(26, 20),                     // speed without its flag
      long_name,
      write_command_message({none, 1, 0}),
      write_command_message({named_stop, 1, 0}),
      write_run_end_message({1, ExitCode::Done}),
  };
  for (const std::string& bytes : cases) EXPECT_FALSE(read_command_message(bytes)) << ::testing::PrintToString(bytes);
  EXPECT_FALSE(read_run_end_message(good));
  EXPECT_FALSE(read_run_end_message(write_run_end_message({1, ExitCode::Done}) + "x"));
  EXPECT_FALSE(read_run_end_message(write_run_end_message({1, static_cast<ExitCode>(7)})));
  EXPECT_FALSE(decode_answer(0));
  EXPECT_FALSE(decode_answer(1));
  EXPECT_FALSE(decode_answer(-1));
}

// The running copy's runs as the hand-over sees them: each plays for its length of time on the
// virtual clock, a stop ends it early.
class FakeRunner final : public OutsideRunner {
 public:
  explicit FakeRunner(Platform& platform) : platform_(platform) {}
  void stop_from_outside() override {
    ++stops;
    stopped_ = true;
  }
  ExitCode may_start(const Command&) override { return allowed; }
  ExitCode run_from_outside(const Command& command) override {
    started.push_back(command.name);
    stopped_ = false;
    const double from = platform_.clock().now_ms();
    while (platform_.clock().now_ms() - from < run_ms || run_ms < 0) {
      if (stopped_) return ExitCode::Stopped;
      // The process ends under the run: nothing after this point of it happens.
      if (vanish) throw std::runtime_error("the running copy's process ended");
      delay(platform_.clock(), platform_.pump(), 20);
    }
    return ends_with;
  }

  ExitCode allowed = ExitCode::Done;
  ExitCode ends_with = ExitCode::Done;
  double run_ms = 1000;  // below 0: until stopped
  std::vector<std::string> started;
  int stops = 0;
  bool vanish = false;

 private:
  Platform& platform_;
  bool stopped_ = false;
};

class HandOver : public ::testing::Test {
 protected:
  HandOver() {
    FormSpec spec;
    spec.window_class = "TForm_mainb";
    copy_form = platform.ui().create_form(spec);
    commands = std::make_unique<OutsideCommands>(platform.command_link(), runner,
                                                 platform.ui().create_timer(*copy_form, 0, false));
    copy_form->events.on_copy_data = [this](uint32_t tag, const std::string& bytes) -> intptr_t {
      return tag == kCommandMagic ? commands->receive(bytes) : 0;
    };
    copy_form->show();
  }
  uintptr_t window() { return platform.command_link().find_window("TForm_mainb"); }
  ExitCode send(const Command& c) { return hand_over(platform.command_link(), window(), c); }

  testing::TempFolder folder;
  headless::HeadlessPlatform platform{folder.path() + "/QZR.exe"};
  FakeRunner runner{platform};
  std::unique_ptr<Form> copy_form;
  std::unique_ptr<OutsideCommands> commands;
};

TEST_F(HandOver, AnswersAtOnceAndStartsAfterTheSenderHasGone) {
  EXPECT_EQ(send(play("a")), ExitCode::Done);
  EXPECT_TRUE(runner.started.empty()) << "the sender is not held while the run plays";
  platform.run_until(platform.now() + 50);
  EXPECT_EQ(runner.started, std::vector<std::string>{"a"});
}

TEST_F(HandOver, ARefusalIsTheSendersCodeAndNothingStarts) {
  for (ExitCode refusal : {ExitCode::Refused, ExitCode::Missing}) {
    runner.allowed = refusal;
    EXPECT_EQ(send(play("a", true)), refusal);
  }
  platform.run_until(platform.now() + 2000);
  EXPECT_TRUE(runner.started.empty());
}

TEST_F(HandOver, ASecondPlayIsRefusedWhileOneWaitsOrRuns) {
  EXPECT_EQ(send(play("a")), ExitCode::Done);
  EXPECT_EQ(send(play("b")), ExitCode::Refused) << "waiting for its start";
  // The run plays inside this wait, as the running copy's playback does in its loop.
  platform.at(platform.now() + 500, [this] { EXPECT_EQ(send(play("b")), ExitCode::Refused) << "running"; });
  platform.run_until(platform.now() + 1500);
  EXPECT_EQ(send(play("b")), ExitCode::Done);
  platform.run_until(platform.now() + 50);
  EXPECT_EQ(runner.started, (std::vector<std::string>{"a", "b"}));
}

TEST_F(HandOver, AWaitingSenderGetsTheRunsCodeAtItsEnd) {
  for (ExitCode end : {ExitCode::Done, ExitCode::TargetLost, ExitCode::Missing}) {
    runner.ends_with = end;
    const double from = platform.now();
    EXPECT_EQ(send(play("a", true)), end);
    EXPECT_GE(platform.now() - from, runner.run_ms) << "returned before the run ended";
  }
}

TEST_F(HandOver, AStopFromAThirdSenderEndsAWaitedRunWithFive) {
  runner.run_ms = -1;
  platform.at(platform.now() + 3000, [this] { EXPECT_EQ(send(stop()), ExitCode::Done); });
  EXPECT_EQ(send(play("a", true)), ExitCode::Stopped);
  EXPECT_EQ(runner.stops, 1);
}

TEST_F(HandOver, AStopBeforeTheStartEndsTheWaitingRunToo) {
  runner.run_ms = -1;
  EXPECT_EQ(send(play("a")), ExitCode::Done);
  EXPECT_EQ(send(stop()), ExitCode::Done);
  platform.run_until(platform.now() + 1000);
  EXPECT_TRUE(runner.started.empty());
}

TEST_F(HandOver, AWaiterReturnsFiveWhenTheRunningCopyEnds) {
  runner.run_ms = -1;
  const uintptr_t copy = window();
  platform.at(platform.now() + 2000, [this, copy] {
    platform.link_record().end_process_of(copy);
    runner.vanish = true;
  });
  EXPECT_EQ(send(play("a", true)), ExitCode::Stopped);
}

TEST_F(HandOver, NoAnswerWithinFiveSecondsIsFourAndTheLateCommandIsDropped) {
  platform.link_record().hold_up_receiver(kHandOverTimeoutMs + 1000);
  const double from = platform.now();
  EXPECT_EQ(send(play("a", true)), ExitCode::Refused);
  EXPECT_LE(platform.now() - from, kHandOverTimeoutMs + 100) << "the sender waited longer than its time-out";
  platform.link_record().hold_up_receiver(0);
  platform.run_until(platform.now() + 10000);
  EXPECT_TRUE(runner.started.empty()) << "a command whose sender gave up must not run";
  ASSERT_FALSE(platform.link_record().answers().empty());
}

TEST_F(HandOver, AnAnswerWithinTheTimeOutCounts) {
  platform.link_record().hold_up_receiver(kHandOverTimeoutMs - 1000);
  EXPECT_EQ(send(play("a", true)), ExitCode::Done);
  EXPECT_EQ(runner.started, std::vector<std::string>{"a"});
}

TEST_F(HandOver, BytesThatAreNotACommandAreIgnored) {
  EXPECT_EQ(commands->receive("QZRc"), 0);
  EXPECT_EQ(commands->receive(write_run_end_message({1, ExitCode::Done})), 0);
  platform.run_until(platform.now() + 100);
  EXPECT_TRUE(runner.started.empty());
}

TEST_F(HandOver, TheSenderLooksForAStartingCopysWindowForFiveSeconds) {
  CommandLink& link = platform.command_link();
  copy_form->destroy();
  EXPECT_EQ(find_running_copy(link, platform.clock(), platform.pump(), "TForm_mainb"), 0u);
  std::unique_ptr<Form> late;
  platform.at(platform.now() + 3000, [&] {
    FormSpec spec;
    spec.window_class = "TForm_mainb";
    late = platform.ui().create_form(spec);
  });
  const double from = platform.now();
  EXPECT_NE(find_running_copy(link, platform.clock(), platform.pump(), "TForm_mainb"), 0u);
  EXPECT_GE(platform.now() - from, 3000);
  EXPECT_LE(platform.now() - from, 3100);
}

}  // namespace
}  // namespace qzr
