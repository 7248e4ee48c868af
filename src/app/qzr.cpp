#include "app/qzr.h"

#include "app/main_texts.h"
#include "app/main_window.h"
#include "core/text.h"
#include "outside/handover.h"
#include "outside/outside_texts.h"
#include "platform/command_link.h"
#include "state/remind.h"

namespace qzr {

namespace {

constexpr const char* kMainWindowClass = "TForm_mainb";
// Two starts at the same moment both miss the other's window; the token settles the race.
constexpr const char* kInstanceToken = "QZR.TForm_mainb.instance";
constexpr const char* kApplicationTitle = "Qzr";

}  // namespace

void install_error_report(Platform& platform) {
  Ui& ui = platform.ui();
  platform.set_error_report([&ui](const std::string& text) {
    ui.message_box(nullptr, with_full_stop(text), kApplicationTitle, MbButtons::Ok, MbIcon::Error);
  });
}

namespace {

QzrExit exit_with(ExitCode code, std::string why = {}) {
  if (why.empty()) why = outside_texts::why(code);
  return {exit_value(code), code == ExitCode::Done ? std::string() : outside_texts::kLinePrefix + why};
}

}  // namespace

QzrExit run_qzr(Platform& platform, const std::vector<std::string>& args) {
  const ParsedCommandLine parsed = parse_command_line(args, platform.codec());
  if (!parsed.command) return exit_with(ExitCode::BadArguments, parsed.problem);
  const Command& command = *parsed.command;

  Desktop& desktop = platform.desktop();
  if (desktop.top_level_window_exists(kMainWindowClass) || !desktop.claim_instance(kInstanceToken)) {
    if (args.empty()) {
      remind(platform.ui(), main_texts::kAlreadyRunning);
      return {};
    }
    // Nothing to hand over (/hide alone): the copy that runs stays as it is.
    if (command.action == CommandAction::None) return {};
    CommandLink& link = platform.command_link();
    const uintptr_t window = find_running_copy(link, platform.clock(), platform.pump(), kMainWindowClass);
    if (!window) return exit_with(ExitCode::Refused);
    return exit_with(hand_over(link, window, command));
  }
  // No copy runs: there is nothing to stop, and none starts for it.
  if (command.action == CommandAction::Stop) return {};

  install_error_report(platform);

  TForm_mainb main_window(platform);
  main_window.form().show();
  main_window.FormShow();
  if (command.hide) main_window.begin_hidden();
  // Ended before its run did (the exit during it): stopped.
  ExitCode code = command.action == CommandAction::None ? ExitCode::Done : ExitCode::Stopped;
  if (command.action != CommandAction::None) main_window.start_own(command, [&code](ExitCode c) { code = c; });
  platform.pump().run_main_loop();
  main_window.form().destroy();
  return exit_with(code);
}

}  // namespace qzr
