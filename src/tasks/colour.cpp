#include "tasks/colour.h"

#include "core/int_conv.h"
#include "platform/desktop.h"

namespace qzr {

std::string colour_text(uint32_t colour) {
  // By hand: snprintf would link in the C runtime's whole printf for six digits.
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (int shift = 28; shift >= 0; shift -= 4) {
    const unsigned digit = (colour >> shift) & 0xF;
    if (digit != 0 || !text.empty() || shift < 24) text += kDigits[digit];
  }
  return text;
}

std::string get_color(Desktop& desktop, const std::string& x, const std::string& y) {
  const int32_t px = str_to_int(x);
  const int32_t py = str_to_int(y);
  return colour_text(desktop.screen_pixel({px, py}));
}

}  // namespace qzr
