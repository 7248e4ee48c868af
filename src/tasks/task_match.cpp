#include "tasks/task_match.h"

#include <algorithm>
#include <cstdlib>

#include "core/int_conv.h"
#include "platform/desktop.h"
#include "tasks/colour.h"
#include "tasks/task_format.h"

namespace qzr {

namespace {

constexpr uint32_t kOffScreen = 0xFFFFFFFF;

int channel(uint32_t value, int shift) { return static_cast<int>((value >> shift) & 0xFF); }

}  // namespace

std::optional<uint32_t> exact_colour_value(const std::string& text) {
  if (text.size() != 6) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  return value;
}

bool pixel_within(uint32_t pixel, uint32_t colour, int tolerance) {
  // Without the first test the off-screen value would read as 255 in each channel and match white.
  return pixel != kOffScreen && std::abs(channel(pixel, 0) - channel(colour, 0)) <= tolerance &&
         std::abs(channel(pixel, 8) - channel(colour, 8)) <= tolerance &&
         std::abs(channel(pixel, 16) - channel(colour, 16)) <= tolerance;
}

bool task_shows_colour(Desktop& desktop, const TaskEntry& task, std::vector<uint32_t>& pixels) {
  if (task.single_exact_point()) return get_color(desktop, task.x, task.y) == task.colour;
  // Held in 64 bits because x plus a width can pass INT32_MAX. Converted before the colour is
  // checked, so a broken coordinate raises its error even when the colour is unusable.
  const int64_t x = str_to_int(task.x), y = str_to_int(task.y);
  const std::optional<uint32_t> colour = exact_colour_value(task.colour);
  if (!colour) return false;
  // Only the part on the virtual screen is copied: nothing outside it is on a monitor.
  const ScreenRect screen = desktop.virtual_screen();
  // With x = -10, a width of 30 and a screen 1920 wide from 0, left is 0 and right is 20: 20
  // columns are copied.
  const int64_t left = std::max<int64_t>(x, screen.left), top = std::max<int64_t>(y, screen.top);
  const int64_t right = std::min<int64_t>(x + task.width, int64_t{screen.left} + screen.width);
  const int64_t bottom = std::min<int64_t>(y + task.height, int64_t{screen.top} + screen.height);
  if (right <= left || bottom <= top) return false;
  desktop.copy_screen({static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
                       static_cast<int32_t>(bottom - top)},
                      pixels);
  const int tolerance = task.tolerance;
  const uint32_t wanted = *colour;
  return std::any_of(pixels.begin(), pixels.end(),
                     [&](uint32_t pixel) { return pixel_within(pixel, wanted, tolerance); });
}

}  // namespace qzr
