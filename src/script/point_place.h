#pragma once
// The one place where a recorded point becomes a screen point. A point inside the rectangle of
// the window it was recorded on plays at the same offset from that window's top-left corner
// now, scaled by the DPI of its monitor now over the DPI recorded; a point no window maps that
// lies on the recorded primary monitor may be scaled onto the current one; every other point
// plays as recorded. A playback's shift (a task that plays where its image was found) then
// moves every point that no window maps, so that nothing is shifted twice.
#include <cstdint>
#include <optional>

#include "platform/desktop.h"

namespace qzr {

// A followed window: where it was when recorded and where it is now.
struct WindowMapping {
  ScreenRect recorded;
  int32_t recorded_dpi = 96;
  ScreenRect now;
  int32_t now_dpi = 96;
  bool operator==(const WindowMapping&) const = default;
};

// The recorded primary monitor onto the current one, per axis.
struct ScreenScale {
  ScreenRect recorded;
  ScreenRect now;
  bool operator==(const ScreenScale&) const = default;
};

// How far a playback's points move: from where a task's image was captured to where it was
// found.
struct PointShift {
  int32_t dx = 0, dy = 0;
  bool none() const { return dx == 0 && dy == 0; }
  bool operator==(const PointShift&) const = default;
};

struct PointPlacing {
  std::optional<WindowMapping> window;
  // A held drag's mapping takes every point of the drag, inside the recorded rectangle or not,
  // so that a drag never tears.
  bool whole_screen = false;
  std::optional<ScreenScale> scale;
  PointShift shift;
};

struct PlacedPoint {
  // Shifted: by the playback's shift, after the screen's scale where that applied.
  enum class By : uint8_t { Window, Scale, AsRecorded, Shifted };
  Point at;
  By by = By::AsRecorded;
  bool operator==(const PlacedPoint&) const = default;
};

PlacedPoint place_point(const PointPlacing& placing, Point recorded);

// value x numerator / denominator, rounded half away from zero; denominator > 0.
int32_t scale_rounded(int64_t value, int64_t numerator, int64_t denominator);
bool rect_holds(const ScreenRect& rect, Point p);

}  // namespace qzr
