#pragma once
// The playback: plays scripts, and owns what every playback shares however deeply they nest:
// one stop request, one pause and one pass count, and the buttons and keys it holds down. A
// playback started inside another (the play hotkey during a pass) takes the count over, and the
// outer one then sees what it left. Only the verbs below change that state.
//
// What the playback pressed and did not release goes up when the outermost playback ends,
// however it ends (its last pass, the stop, the exit, a task's script played, an error), and at
// once at a stop request and when a pass fails; between the passes of a repeat run it stays
// down, so a drag held across passes goes on.
#include <cstdint>
#include <string>
#include <vector>

#include "ini/ini_file.h"
#include "script/input_player.h"
#include "script/play_count.h"
#include "script/player.h"
#include "script/window_follow.h"
#include "state/elevated_target.h"

namespace qzr {

class CurrentScript;
class Platform;
struct ProgramState;

// What the play hotkey's repeat run asks beside the player's values.
class RepeatView : public PlayerView {
 public:
  // The count field: read at the start and, for an endless run, before every pass.
  virtual std::string count_text() = 0;

 protected:
  ~RepeatView() = default;
};

// One step of a chain: a script played count times before the next step.
struct ChainStep {
  std::string name;
  int32_t count = 1;
  bool operator==(const ChainStep&) const = default;
};

// What a chain's playback asks beside the player's values, and where it says how far it is.
class ChainView : public PlayerView {
 public:
  // Before each run of a script: its step (from 1) of all steps, its run (from 1) of its count.
  virtual void show_chain_run(size_t step, size_t steps, const std::string& name, int32_t run, int32_t runs) = 0;
  // A step whose script is not in jb_rec is left out, and said so.
  virtual void skip_missing(const std::string& name) = 0;
  // However the chain ended; why: what ended it when a script's window did (the message line's
  // text), else empty.
  virtual void chain_ended(const std::string& why) = 0;

 protected:
  ~ChainView() = default;
};

// Where the playback under way stands, as the band below the tabs shows it.
struct PlayProgress {
  // The pass (from 1) of a repeat run's passes; 0 passes: endless. A task's script is a run of
  // one pass.
  int64_t pass = 1;
  int64_t passes = 1;
  // While a chain plays: its step (from 1) of all steps; 0 steps outside a chain.
  size_t step = 0;
  size_t steps = 0;
};

class Playback {
 public:
  Playback(Platform& platform, ProgramState& state);

  // One pass of a script. An empty name plays the scratch script, as does the name of a script
  // that is gone. after_delay_seconds is kept after the last frame while the task watcher runs.
  // The points no followed window maps play moved by `shift` (place_point); one it takes off
  // the screen ends the playback with a message.
  void play(PlayerView& view, const std::string& name, int32_t after_delay_seconds, PointShift shift = {});
  // The play hotkey's run: the current script as often as the count field says, the one current
  // as each pass begins. strict: a named script that is gone when a pass begins ends the run
  // instead of the scratch recording playing in its place.
  void repeat(RepeatView& view, const CurrentScript& current, bool strict = false);
  // The chain's steps one after another, each its count of times, as one playback: a stop ends
  // it, the pause holds it, and a repeat run started inside it takes the count over, so the
  // chain ends once that run has. The second tab's count does not apply.
  void chain(ChainView& view, const std::vector<ChainStep>& steps);

  // The stop hotkey, the exit and the recorder's start: releases a pause and what the playback
  // holds down, and every playback ends before its next frame.
  void stop();
  void toggle_pause();
  // Forgets an earlier stop request, for a playback that starts now.
  void clear_stop() { stop_ = false; }
  // As at the first showing: nothing stopped, paused or playing.
  void reset();

  bool playing() const { return playing_; }
  // A playback is under way, between its passes too.
  bool under_way() const { return runs_ > 0; }
  // The innermost repeat run's or chain's place, or a single pass.
  const PlayProgress& progress() const { return progress_; }
  bool paused() const { return pause_; }
  bool stop_requested() const { return stop_; }
  // The play count's number (play_count.h).
  int64_t count() const { return count_.value(); }
  // How the outermost playback that ran last ended, or how the one running is ending.
  enum class End { Played, Stopped, TargetLost, Missing };
  End end() const;

 private:
  void play_frames(PlayerView& view, IniFile& script, int32_t after_delay_seconds);
  // Once per playback: the script was recorded on another screen; scaled: its points on the
  // recorded primary monitor are scaled onto the current one.
  void tell_screen(PlayerView& view, const std::optional<ScriptScreen>& recorded, bool scaled);
  // Before the input of a frame goes out: the windows it goes to.
  void look_at_targets(PlayerView& view, Point at, const std::vector<ScriptEvent>* events);
  // The frame's window is not open: waits for it, the pause and the stop working, up to the
  // view's seconds. True when the plan no longer waits; false when the playback ends (a stop, or
  // the window did not come, which is said).
  bool wait_for_window(PlayerView& view, const std::vector<FramePoint>& points, WindowFollow::Plan& plan);
  // The playback ends as at a stop: every playback around it too, nothing more sent, what it
  // holds released; the line says why.
  void end_for_window(PlayerView& view, const std::string& why);

  // A playback under way; the outermost one's end releases what the playback holds.
  class Run {
   public:
    explicit Run(Playback& playback) : playback_(playback) {
      if (playback_.runs_++ == 0) playback_.begin();
    }
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

   private:
    Playback& playback_;
  };

  // The outermost playback begins.
  void begin() {
    progress_ = {};
    screen_told_ = false;
    targets_.start_run();
    follow_.start();
    window_ending_.clear();
    target_lost_ = false;
    missing_ = false;
  }

  Platform& platform_;
  ProgramState& state_;
  InputPlayer input_;
  ElevatedTargetCheck targets_;
  WindowFollow follow_;
  bool screen_told_ = false;
  std::string window_ending_;  // why the playback ended for a window, said on the line
  int runs_ = 0;
  bool stop_ = false;
  bool pause_ = false;
  bool playing_ = false;
  PlayCount count_ = PlayCount::endless();
  PlayProgress progress_;
  // The player ended the playback because of its target (its window, a locked desktop).
  bool target_lost_ = false;
  // A chain or a strict run found its script gone, or a pass without a box failed.
  bool missing_ = false;
};

}  // namespace qzr
