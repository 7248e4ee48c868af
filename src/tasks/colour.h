#pragma once
// Screen colours as the tasks store them: hexadecimal, at least six upper-case digits, in the
// order blue, green, red (the system's colour value printed as a number).
#include <cstdint>
#include <string>

namespace qzr {

class Desktop;

std::string colour_text(uint32_t colour);

// The colour text of the screen pixel at (x, y); the coordinates go through the integer
// conversion, whose error reaches the caller.
std::string get_color(Desktop& desktop, const std::string& x, const std::string& y);

}  // namespace qzr
