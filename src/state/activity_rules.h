#pragma once
// The rules between the activities, written once: which may start while another runs and what
// each stop ends. One thread runs them all: a start that is allowed runs its activity inside the
// handler that asked for it, nested in whatever loop was waiting there, and that loop goes on
// once the inner activity has ended, except that a click run nested in another ends the runs
// around it however it ends (a stop, its count, a bad field: Clicker::run). The owners carry
// out what a decision names.
namespace qzr {

// What runs when the ask arrives.
struct Running {
  bool recording = false;
  bool clicking = false;
  bool watching = false;
  bool playing = false;
};

enum class Ask {
  Record,       // the record hotkey
  EndRecord,    // the record stop hotkey
  Click,        // the clicker's start hotkey
  EndClick,     // the clicker's stop hotkey
  Play,         // the play hotkey: the repeat run of the current script
  PlayChain,    // "连续播放": a chain of scripts, one playback to every rule
  EndPlay,      // the playback stop hotkey
  Pause,        // the pause hotkey
  EndWatch,     // the watcher's stop hotkey
  WatcherPlay,  // a task's colour matched: the watcher would play its script
  Exit,         // yes to the exit question
  OutsidePlay,  // a play from outside (the command line, a shortcut, a schedule)
  OutsideChain, // a chain from outside
  OutsideStop,  // a stop from outside
};

// Why a start is refused; the program words each one.
enum class Refusal {
  None, ClickingNoRecord, WatcherNoRecordOrPlay, RecordingNoClick, ClickingNoPlay,
  // A run from outside never records into the user's script nor takes over the user's run.
  BusyNoOutsidePlay,
};

struct Outcome {
  Refusal refusal = Refusal::None;
  // The asked activity starts now, nested in whatever runs.
  bool start = false;
  bool end_recording = false;
  bool end_clicking = false;
  // A pause is released and every playback, however nested, ends before its next frame.
  bool end_playback = false;
  bool toggle_pause = false;
  bool end_watching = false;
  // The playback starts with an earlier stop request forgotten.
  bool clear_stop = false;

  bool operator==(const Outcome&) const = default;
};

Outcome decide(Ask ask, const Running& running);

}  // namespace qzr
