#pragma once
// The clicker's four number fields beside the interval: a count of cycles, the interval's
// spread, the point's offset and the hold of each press. Their labels, how a text reads and the
// range each is narrowed to.
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

#include "platform/desktop.h"

namespace qzr {

enum class ClickField { Count, Spread, Offset, Hold };

struct ClickFieldInfo {
  ClickField field;
  const char* label;
};
// In the order of the first tab, left to right, then the next row.
inline constexpr ClickFieldInfo kClickFields[] = {
    {ClickField::Count, "点击次数"},
    {ClickField::Spread, "随机±"},
    {ClickField::Offset, "偏移"},
    {ClickField::Hold, "按住"},
};

inline constexpr int kClickFieldCount = static_cast<int>(std::size(kClickFields));

const char* click_field_label(ClickField field);

// What one cycle takes from the fields; all 0 as the fields start.
struct ClickSettings {
  int32_t count = 0;   // cycles until the run ends by itself; 0: until stopped
  int32_t spread = 0;  // ms either side of the interval
  int32_t offset = 0;  // pixels either side of the base point, across and down
  int32_t hold = 0;    // ms each press stays down
  bool operator==(const ClickSettings&) const = default;
};

inline constexpr int32_t kMaxHoldMs = 60000;

// A field's text as a number: blanks around it are allowed, an empty text is 0, a sign may
// lead, decimal digits only; a number too long for 64 bits reads as the largest. Nothing for
// any other text.
std::optional<int64_t> whole_number(const std::string& text);

// The largest value a field takes: the count 2,147,483,647; the spread the interval less 1 ms
// (0 for an interval of 1 ms or less); the offset the screen's larger side; the hold 60 s.
int32_t field_limit(ClickField field, int32_t interval_ms, const ScreenRect& screen);

// The message for a text that is no whole number or is negative.
std::string bad_field_message(ClickField field, const std::string& text);

}  // namespace qzr
