#pragma once
// Waiting for things to stop changing, and for things to stay as they are: how a test sees
// that a playback has ended or is paused without sleeping a fixed time.
#include <windows.h>

#include <chrono>
#include <functional>

#include "driver/wait_until.h"

namespace qzr::e2e {

// True once probe() has returned the same value for quiet_for; false when it still changes
// after the time-out, or as soon as give_up() is true.
bool wait_settled(const std::function<size_t()>& probe, std::chrono::milliseconds quiet_for,
                  std::chrono::milliseconds timeout = kDefaultTimeout,
                  const std::function<bool()>& give_up = nullptr);

// True when cond() holds at every look for the whole duration.
bool holds_for(const std::function<bool()>& cond, std::chrono::milliseconds duration);

// Moves the pointer with injected input, as a user's mouse would, and returns the point where
// it came to rest. Absolute input coordinates are 1/65536 of the screen, so the pointer may
// land a pixel short of `to`. Not while QZR records: under Wine, while any process holds a
// low-level mouse hook (the recorder's MH.DLL does), an injected move does not reach the X
// server's pointer, and 100 ms after the last move the system reports the X pointer's old
// position again. SetCursorPos moves the X pointer as well.
POINT move_pointer_settled(POINT to);

// Puts the pointer at `to` at once, in a way Wine does not take back for good. Right after
// another process placed the pointer, Wine can take a SetCursorPos back to the other point, and
// then every further SetCursorPos to `to` is taken back as well (seen for seconds on a loaded
// machine); an injected move beside `to` first makes the SetCursorPos that follows stick.
void put_pointer(POINT to);

// Puts the pointer at `to` and returns once it rests there; false when it does not.
bool place_pointer(POINT to);

// True once the pointer has rested at `to` for a while: right after a move, Wine now and then
// takes it back to the point it left for a moment.
bool pointer_rests_at(POINT to);

}  // namespace qzr::e2e
