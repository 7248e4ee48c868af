#pragma once
// Whether a task's colour shows on the screen now. A single point with no tolerance keeps the
// exact text rule: the colour text of its one pixel equals c, the off-screen value included. An
// area or a tolerance looks at one copy of the area: any pixel on a monitor whose red, green
// and blue each differ from c by at most the tolerance; such a c must be exactly six
// upper-case hexadecimal digits.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qzr {

class Desktop;
struct TaskEntry;

// The colour value a c of exactly six upper-case hexadecimal digits names (blue, green, red).
std::optional<uint32_t> exact_colour_value(const std::string& text);

// Each channel of a pixel within tolerance of the colour; a pixel on no monitor never is.
bool pixel_within(uint32_t pixel, uint32_t colour, int tolerance);

// The task's point or area shows its colour. The point goes through the integer conversion,
// whose error reaches the caller. pixels: the buffer the area is copied into, kept by the
// caller from task to task.
bool task_shows_colour(Desktop& desktop, const TaskEntry& task, std::vector<uint32_t>& pixels);

}  // namespace qzr
