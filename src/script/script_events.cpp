#include "script/script_events.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace qzr {

namespace {

constexpr char kButtonLetters[] = {'L', 'R', 'M', 'X', 'Y'};

void append_number(std::string& text, int64_t n) { text += std::to_string(n); }

// Reads a decimal number, with an optional '-', at the front of rest.
std::optional<int64_t> take_number(std::string_view& rest) {
  size_t digits = rest.starts_with('-') ? 1 : 0;
  const size_t first = digits;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
  if (digits == first || digits - first > 11) return std::nullopt;
  int64_t n = 0;
  std::from_chars(rest.data(), rest.data() + digits, n);
  rest.remove_prefix(digits);
  return n;
}

bool take(std::string_view& rest, char c) {
  if (!rest.starts_with(c)) return false;
  rest.remove_prefix(1);
  return true;
}

// count numbers separated by commas: the whole of rest but an optional trailing 'e' for keys.
bool take_numbers(std::string_view& rest, int64_t* out, int count) {
  for (int i = 0; i < count; ++i) {
    if (i > 0 && !take(rest, ',')) return false;
    std::optional<int64_t> n = take_number(rest);
    if (!n) return false;
    out[i] = *n;
  }
  return true;
}

bool fits_point(int64_t x, int64_t y) {
  return x >= INT32_MIN && x <= INT32_MAX && y >= INT32_MIN && y <= INT32_MAX;
}

enum class Token { Event, Skipped, Unreadable };

Token parse_token(std::string_view t, ScriptEvent& e) {
  if (t.empty()) return Token::Unreadable;
  const char letter = t[0];
  t.remove_prefix(1);
  int64_t n[3] = {};
  if (letter == 'V' || letter == 'H') {
    if (!take_numbers(t, n, 3) || !t.empty()) return Token::Unreadable;
    if (n[0] < -kWheelDeltaLimit || n[0] > kWheelDeltaLimit || !fits_point(n[1], n[2])) return Token::Skipped;
    e.kind = letter == 'V' ? ScriptEventKind::Wheel : ScriptEventKind::HorizontalWheel;
    e.delta = static_cast<int32_t>(n[0]);
    e.at = {static_cast<int32_t>(n[1]), static_cast<int32_t>(n[2])};
    return Token::Event;
  }
  if (letter < 'A' || letter > 'Z' || t.empty() || (t[0] != 'd' && t[0] != 'u')) return Token::Unreadable;
  const bool down = t[0] == 'd';
  t.remove_prefix(1);
  if (!take_numbers(t, n, 2)) return Token::Unreadable;
  if (letter == 'K') {
    e.extended = take(t, 'e');
    if (!t.empty()) return Token::Unreadable;
    if (n[0] < 1 || n[0] > 254 || n[1] < 0 || n[1] > 0xFFFF) return Token::Skipped;
    e.kind = down ? ScriptEventKind::KeyDown : ScriptEventKind::KeyUp;
    e.vk = static_cast<int32_t>(n[0]);
    e.scan = static_cast<int32_t>(n[1]);
    return Token::Event;
  }
  if (!t.empty()) return Token::Unreadable;
  const char* known = std::find(std::begin(kButtonLetters), std::end(kButtonLetters), letter);
  if (known == std::end(kButtonLetters) || !fits_point(n[0], n[1])) return Token::Skipped;
  e.kind = down ? ScriptEventKind::ButtonDown : ScriptEventKind::ButtonUp;
  e.button = static_cast<ScriptButton>(known - std::begin(kButtonLetters));
  e.at = {static_cast<int32_t>(n[0]), static_cast<int32_t>(n[1])};
  return Token::Event;
}

}  // namespace

uint32_t modifier_of(int32_t vk) {
  switch (vk) {
    case 16: case 160: case 161: return kModShift;
    case 17: case 162: case 163: return kModControl;
    case 18: case 164: case 165: return kModAlt;
    case 91: case 92: return kModWin;
    default: return 0;
  }
}

void append_event_text(std::string& text, const ScriptEvent& e) {
  if (!text.empty()) text += ' ';
  switch (e.kind) {
    case ScriptEventKind::ButtonDown:
    case ScriptEventKind::ButtonUp:
      text += kButtonLetters[static_cast<int>(e.button)];
      text += e.kind == ScriptEventKind::ButtonDown ? 'd' : 'u';
      append_number(text, e.at.x);
      text += ',';
      append_number(text, e.at.y);
      return;
    case ScriptEventKind::Wheel:
    case ScriptEventKind::HorizontalWheel:
      text += e.kind == ScriptEventKind::Wheel ? 'V' : 'H';
      append_number(text, e.delta);
      text += ',';
      append_number(text, e.at.x);
      text += ',';
      append_number(text, e.at.y);
      return;
    case ScriptEventKind::KeyDown:
    case ScriptEventKind::KeyUp:
      text += e.kind == ScriptEventKind::KeyDown ? "Kd" : "Ku";
      append_number(text, e.vk);
      text += ',';
      append_number(text, e.scan);
      if (e.extended) text += 'e';
      return;
  }
}

std::string events_text(const std::vector<ScriptEvent>& events) {
  std::string text;
  for (const ScriptEvent& e : events) append_event_text(text, e);
  return text;
}

std::optional<std::vector<ScriptEvent>> parse_events(std::string_view text) {
  std::vector<ScriptEvent> events;
  while (!text.empty()) {
    const size_t end = text.find(' ');
    const std::string_view token = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Single spaces between tokens only: anything else is a text we did not write.
    if (end != std::string_view::npos && text.empty()) return std::nullopt;
    ScriptEvent e;
    switch (parse_token(token, e)) {
      case Token::Event:
        events.push_back(e);
        break;
      case Token::Skipped:
        break;
      case Token::Unreadable:
        return std::nullopt;
    }
  }
  return events;
}

}  // namespace qzr
