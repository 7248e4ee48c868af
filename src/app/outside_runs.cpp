// Commands from outside (the command line, a shortcut, a schedule, another program): the rules'
// rows of their own, no box ever, the exit code of each run, and word when it ends.
#include <algorithm>

#include "app/main_texts.h"
#include "app/main_window.h"
#include "app/outside_views.h"
#include "core/text.h"
#include "library/chain_format.h"
#include "script/script_format.h"
#include "script/script_library.h"
#include "script/script_paths.h"
#include "script/script_texts.h"

namespace qzr {

namespace t = main_texts;

namespace {

ExitCode code_of(Playback::End end) {
  switch (end) {
    case Playback::End::Played:
      return ExitCode::Done;
    case Playback::End::Stopped:
      return ExitCode::Stopped;
    case Playback::End::TargetLost:
      return ExitCode::TargetLost;
    case Playback::End::Missing:
      break;
  }
  return ExitCode::Missing;
}

Ask ask_of(const Command& command) {
  return command.action == CommandAction::Chain ? Ask::OutsideChain : Ask::OutsidePlay;
}

std::optional<Chain> find_chain(Platform& platform, const std::string& app_path, const std::string& name) {
  for (Chain& chain : read_chains(platform.files(), platform.codec(), app_path + kChainFileName))
    if (equals_ascii_nocase(chain.name, name)) return std::move(chain);
  return std::nullopt;
}

}  // namespace

void TForm_mainb::start_own(const Command& command, std::function<void(ExitCode)> ended) {
  outside_->start_own(command, [this, exit_after = command.exit_after, ended = std::move(ended)](ExitCode code) {
    ended(code);
    if (exit_after) exit_now();
  });
}

void TForm_mainb::begin_hidden() { form_->minimize(); }

void TForm_mainb::stop_from_outside() { end_what(decide(Ask::OutsideStop, running())); }

ExitCode TForm_mainb::may_start(const Command& command) {
  // The name is input from outside too: a message may carry what no command line reads.
  const bool named = command.action == CommandAction::Play || command.action == CommandAction::Chain;
  if (named && (script_name_problem(command.name) || !platform_.codec().to_cp936(command.name)))
    return ExitCode::BadArguments;
  bool found = false;
  switch (command.action) {
    case CommandAction::Play:
      found = platform_.files().exists(named_script_path(state.app_path, command.name));
      break;
    case CommandAction::Scratch:
      found = platform_.files().exists(scratch_script_path(state.app_path));
      break;
    case CommandAction::Chain:
      found = find_chain(platform_, state.app_path, command.name).has_value();
      break;
    case CommandAction::Stop:
    case CommandAction::None:
      return ExitCode::BadArguments;
  }
  if (!found) {
    messages().say(t::kOutsideMissing + (command.action == CommandAction::Scratch ? std::string(script_texts::kScratchName)
                                                                                     : command.name));
    return ExitCode::Missing;
  }
  const Outcome outcome = decide(ask_of(command), running());
  if (outcome.refusal == Refusal::None) return ExitCode::Done;
  messages().say(outcome.refusal == Refusal::ClickingNoPlay ? t::kOutsideClicking : t::kOutsideBusy);
  return ExitCode::Refused;
}

ExitCode TForm_mainb::run_from_outside(const Command& command) {
  const ExitCode allowed = may_start(command);
  if (allowed != ExitCode::Done) return allowed;
  const Outcome outcome = decide(ask_of(command), running());
  end_what(outcome);
  if (outcome.clear_stop) playback_.clear_stop();
  watcher_->hold(true);
  struct Release {
    TaskWatcher& watcher;
    ~Release() { watcher.hold(false); }
  } release{*watcher_};
  return command.action == CommandAction::Chain ? chain_from_outside(command) : play_from_outside(command);
}

ExitCode TForm_mainb::play_from_outside(const Command& command) {
  // As the library's 播放, a script by name becomes current; the scratch recording plays
  // without taking the current script's place.
  CurrentScript scratch(platform_, state);
  if (command.action == CommandAction::Play) current_script_.make_current(command.name, *recording_display_);
  const CurrentScript& script = command.action == CommandAction::Play ? current_script_ : scratch;
  const int32_t count = command.count.value_or(1);
  OutsideRepeatView view(*playback_fields_, std::to_string(count), command.speed);
  playback_.repeat(view, script, true);
  const Playback::End end = playback_.end();
  say_play_ended(script.shown_name(), std::to_string(count), end, true);
  return code_of(end);
}

ExitCode TForm_mainb::chain_from_outside(const Command& command) {
  const std::optional<Chain> chain = find_chain(platform_, state.app_path, command.name);
  const int32_t count = command.count.value_or(1);
  OutsideChainView view(*chain_progress_, command.speed);
  bool missing = false;
  Playback::End end = Playback::End::Played;
  for (int32_t pass = 0; count == 0 || pass < count; ++pass) {
    chain_progress_->begin();
    playback_.chain(view, chain->steps);
    end = playback_.end();
    // A step left out makes the run's code 3; the passes go on, as the chain page's steps do.
    if (end == Playback::End::Missing) {
      missing = true;
      if (!playback_.stop_requested()) end = Playback::End::Played;
    }
    if (end != Playback::End::Played) break;
  }
  say_play_ended(chain->name, std::to_string(count), end, true);
  return missing ? ExitCode::Missing : code_of(end);
}

void TForm_mainb::say_play_ended(const std::string& name, const std::string& times, Playback::End end,
                                 bool from_outside) {
  const std::string text = t::kPlayEnded + name + t::kPlayEndedJoin +
                           (end == Playback::End::Played ? times + t::kPlayEndedTimes
                                                         : std::string(t::kPlayEndedStopped));
  messages().say(text);
  // Hidden in the tray, the message line's own balloon says it already.
  if (from_outside && !message_display_->in_tray()) tray_->balloon(text);
}

}  // namespace qzr
