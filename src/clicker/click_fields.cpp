/*
 * Reads the text of a click field and supplies what its check needs. whole_number only parses, so
 * a negative number comes back as a value; the caller compares it with zero and with field_limit,
 * and words a refusal with bad_field_message.
 */
#include "clicker/click_fields.h"

#include <algorithm>
#include <iterator>

namespace qzr {

const char* click_field_label(ClickField field) {
  for (const ClickFieldInfo& f : kClickFields)
    if (f.field == field) return f.label;
  return "";
}

std::optional<int64_t> whole_number(const std::string& text) {
  size_t i = 0, end = text.size();
  while (i < end && text[i] == ' ') ++i;
  while (end > i && text[end - 1] == ' ') --end;
  if (i == end) return 0;
  bool negative = false;
  if (text[i] == '-' || text[i] == '+') {
    negative = text[i] == '-';
    ++i;
  }
  if (i == end) return std::nullopt;
  constexpr int64_t kBig = INT64_MAX / 10 - 9;
  int64_t value = 0;
  for (; i < end; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    // Below kBig another digit cannot overflow; from there on the value sticks at INT64_MAX, whose
    // negation also fits.
    value = value < kBig ? value * 10 + (c - '0') : INT64_MAX;
  }
  return negative ? -value : value;
}

int32_t field_limit(ClickField field, int32_t interval_ms, const ScreenRect& screen) {
  switch (field) {
    case ClickField::Count:
      return INT32_MAX;
    case ClickField::Spread:
      // An interval of 100 allows a spread of 99, so the shortest gap is still 1 ms.
      return interval_ms > 1 ? interval_ms - 1 : 0;
    case ClickField::Offset: {
      return std::max<int32_t>(0, std::max(screen.width, screen.height));
    }
    case ClickField::Hold:
      return kMaxHoldMs;
  }
  return 0;
}

std::string bad_field_message(ClickField field, const std::string& text) {
  return std::string(click_field_label(field)) + "必须是0或正整数，而不是“" + text + "”。";
}

}  // namespace qzr
