#include "tasks/color.h"

#include <cstdio>

#include "core/int_conv.h"
#include "platform/desktop.h"

namespace qzr {

std::string color_text(uint32_t color) {
  char text[16];
  std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(color));
  return text;
}

std::string get_color(Desktop& desktop, const std::string& x, const std::string& y) {
  const int32_t px = str_to_int(x);
  const int32_t py = str_to_int(y);
  return color_text(desktop.screen_pixel({px, py}));
}

}  // namespace qzr
