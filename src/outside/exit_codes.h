#pragma once
// What a run asked from outside ended with: the process's exit code, also handed to a waiting
// process. 1 stays the start-up failure it has always been.
#include <cstdint>

namespace qzr {

enum class ExitCode : int32_t {
  Done = 0,          // played to its end, the stop done
  StartFailed = 1,   // the program could not start
  BadArguments = 2,  // the command line does not read
  Missing = 3,       // the script or chain is missing or unreadable
  Refused = 4,       // the rules refused it, or the running copy did not answer
  Stopped = 5,       // stopped before its end: the stop key, a stop from outside, the exit
  TargetLost = 6,    // the player ended the playback because of its target
};

constexpr int32_t exit_value(ExitCode code) { return static_cast<int32_t>(code); }

}  // namespace qzr
