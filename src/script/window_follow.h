#pragma once
// How a playback follows the windows a script was recorded on: which window open now is the
// recorded one, and, frame by frame, where its points go or why they cannot go anywhere.
//
// A frame's wn names the window for its points and those of the frames after it. A point inside
// the recorded rectangle plays mapped onto the window as it is now (script/point_place.h); a
// point outside it plays as recorded. A plain move is mapped when the window is open and plays
// as recorded when it is not. A button or wheel event, and the moves of a drag held on the
// window, need it: while it is not open the frame waits; a button or wheel event whose mapped
// point falls outside the window now (it became smaller) or on another window (after the
// window was raised, a minimized one restored first; a raise the system refuses counts) ends
// the playback. A button held down keeps the mapping of its down until the last button goes
// up, whatever wn comes meanwhile.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/desktop.h"
#include "script/point_place.h"
#include "script/window_name.h"

namespace qzr {

// The recorded window among those open now: same executable and class; among several, the one
// with the recorded title (the topmost where more have it). Nothing when none is open, or when
// several are and none has the title: the player does not guess. Windows that are not visible or
// are cloaked (on another virtual desktop) do not count.
std::optional<WindowInfo> find_recorded_window(const std::vector<WindowInfo>& open, const RecordedWindow& recorded);

// What a point of a frame does.
enum class PointUse : uint8_t { Move, Press, Release, Wheel };
struct FramePoint {
  Point at;
  PointUse use = PointUse::Move;
  int button = 0;  // presses and releases: which button (0 to 4)
};

class WindowFollow {
 public:
  WindowFollow(Desktop& desktop, Clock& clock) : desktop_(desktop), clock_(clock) {}

  struct Options {
    bool follow = true;  // 跟随窗口
    std::optional<ScreenScale> scale;
    PointShift shift;  // a task's image found elsewhere than where it was captured
  };
  // A playback begins: nothing held.
  void start() { hold_ = planned_ = {}; }
  // A pass begins at the script's first frame, with the view's options: no window named; a drag
  // held across passes stays held.
  void begin_pass(const Options& options);
  // A frame's wn; nothing when it did not read: its frames play as recorded.
  void name_window(const std::optional<WindowName>& name);

  // OffScreen: a point the playback's shift took off the virtual screen.
  enum class Outcome : uint8_t { Play, Wait, Shrunken, Covered, OffScreen };
  struct Plan {
    Outcome outcome = Outcome::Play;
    std::vector<Point> at;  // Play: the screen point of each frame point, in order
  };
  // Where the frame's points go now. buttons_held: the playback still holds a button it pressed
  // (a stop releases them, and with them a drag's mapping).
  Plan plan(const std::vector<FramePoint>& points, bool buttons_held);
  // The last plan's points went out: its presses and releases hold from now on.
  void played();

  // The title of the window the frame waits for or lost, for the message line.
  const std::string& title() const;
  // Looks again for the window, at once: true when it is open now.
  bool look_again();

 private:
  struct Hold {
    uint32_t buttons = 0;  // bit per button
    std::optional<WindowMapping> mapping;  // nothing: the drag plays as recorded
    uintptr_t window = 0;
  };
  // The followed window now, looked for again when it is gone; 0 when not open. A move looks
  // at most every kMoveLookMs while the window is not open.
  uintptr_t followed(bool for_a_move);
  std::optional<WindowMapping> mapping_now(uintptr_t window, std::optional<WindowInfo>* info = nullptr);
  bool takes_the_point(const WindowInfo& window, Point at);

  static constexpr double kMoveLookMs = 200;

  Desktop& desktop_;
  Clock& clock_;
  Options options_;
  std::optional<RecordedWindow> named_;
  uintptr_t found_ = 0;
  double last_search_ms_ = -1e18;
  Hold hold_;
  Hold planned_;
};

}  // namespace qzr
