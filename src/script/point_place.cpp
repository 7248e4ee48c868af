#include "script/point_place.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace qzr {

namespace {

int32_t clamped(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

int32_t scale_rounded(int64_t value, int64_t numerator, int64_t denominator) {
  const int64_t product = value * numerator;
  const int64_t magnitude = (std::abs(product) * 2 + denominator) / (denominator * 2);
  return clamped(product < 0 ? -magnitude : magnitude);
}

bool rect_holds(const ScreenRect& r, Point p) {
  return int64_t{p.x} >= r.left && int64_t{p.x} - r.left < r.width && int64_t{p.y} >= r.top &&
         int64_t{p.y} - r.top < r.height;
}

PlacedPoint place_point(const PointPlacing& placing, Point recorded) {
  PlacedPoint placed{recorded, PlacedPoint::By::AsRecorded};
  if (placing.window && (placing.whole_screen || rect_holds(placing.window->recorded, recorded))) {
    const WindowMapping& m = *placing.window;
    placed.at = {clamped(int64_t{m.now.left} +
                         scale_rounded(int64_t{recorded.x} - m.recorded.left, m.now_dpi, m.recorded_dpi)),
                 clamped(int64_t{m.now.top} +
                         scale_rounded(int64_t{recorded.y} - m.recorded.top, m.now_dpi, m.recorded_dpi))};
    placed.by = PlacedPoint::By::Window;
  } else if (placing.scale && rect_holds(placing.scale->recorded, recorded)) {
    const ScreenScale& s = *placing.scale;
    placed.at = {clamped(int64_t{s.now.left} + scale_rounded(int64_t{recorded.x} - s.recorded.left, s.now.width,
                                                             s.recorded.width)),
                 clamped(int64_t{s.now.top} + scale_rounded(int64_t{recorded.y} - s.recorded.top, s.now.height,
                                                            s.recorded.height))};
    placed.by = PlacedPoint::By::Scale;
  }
  // Where an image is found now rather than where it was captured: after the screen's scale,
  // and never a point a window maps.
  if (placed.by != PlacedPoint::By::Window && !placing.shift.none()) {
    placed.at = {clamped(int64_t{placed.at.x} + placing.shift.dx), clamped(int64_t{placed.at.y} + placing.shift.dy)};
    placed.by = PlacedPoint::By::Shifted;
  }
  return placed;
}

}  // namespace qzr
