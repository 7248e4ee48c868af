/*
 * Turns a key name into a virtual-key code by a linear search of a fixed table, then by two
 * computed rules for capital letters and for the digits 0 to 9. The table goes first, so a name
 * listed there never reaches the computed rules.
 */
#include "hotkeys/key_names.h"

#include <iterator>
#include <string_view>

#include "core/int_conv.h"

namespace qzr {

namespace {

// The views point at string literals, so the table needs no storage of its own for the names.
struct KeyName {
  std::string_view name;
  int32_t code;
};

// Searched in this order; "(s)" marks a key of the numeric keypad. The up arrow is "UPK".
constexpr KeyName kKeyNames[] = {
    {"anykey", 0},     {"TAB", 9},         {"CONTROL", 17},   {"SHIFT", 16},
    {"CAPITAL", 20},   {"SPACE", 32},      {"MENU", 18},      {"LWIN", 91},
    {"RWIN", 92},      {"APPS", 93},       {"UPK", 38},       {"LEFT", 37},
    {"RIGHT", 39},     {"DOWN", 40},       {"BACK", 8},       {"RETURN", 13},
    {"ESCAPE", 27},    {"DELETE", 46},     {"INSERT", 45},    {"HOME", 36},
    {"END", 35},       {"NEXT", 34},       {"PRIOR", 33},     {"PAUSE", 19},
    {"SUBTRACT", 109}, {"DIVIDE", 111},    {"MULTIPLY", 106}, {"ADD", 107},
    {"DECIMAL", 110},  {"`", 192},         {"-", 189},        {"=", 187},
    {"\\", 220},       {"[", 219},         {"]", 221},        {";", 186},
    {"'", 222},        {",", 188},         {".", 190},        {"/", 191},
    {"NumLock", 144},  {"/(s)", 111},      {"*(s)", 106},     {"-(s)", 109},
    {"加(s)", 107},    {".(s)", 110},      {"1(s)", 97},      {"2(s)", 98},
    {"3(s)", 99},      {"4(s)", 100},      {"5(s)", 101},     {"6(s)", 102},
    {"7(s)", 103},     {"8(s)", 104},      {"9(s)", 105},     {"0(s)", 96},
    {"F1", 112},       {"F2", 113},        {"F3", 114},       {"F4", 115},
    {"F5", 116},       {"F6", 117},        {"F7", 118},       {"F8", 119},
    {"F9", 120},       {"F10", 121},       {"F11", 122},      {"F12", 123},
};
// Stops the build when an entry is added or lost without this count being changed too.
static_assert(std::size(kKeyNames) == 68);

}  // namespace

// Several names may share a code: "SUBTRACT" and "-(s)" both give 109. Lower-case "a" matches no
// rule and gives kNoKey.
int32_t key_to_vk(const std::string& name) {
  for (const KeyName& key : kKeyNames) {
    if (key.name == name) return key.code;
  }
  // The virtual-key codes of the letter and main-keyboard digit keys are the characters' codes.
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return name[0];
  // Any spelling the integer conversion accepts counts, so "7" and "007" both give 55, while "10"
  // is out of range and gives kNoKey.
  if (is_int(name)) {
    const int32_t value = *try_str_to_int(name);
    if (value >= 0 && value <= 9) return '0' + value;
  }
  return kNoKey;
}

bool is_int(const std::string& text) { return try_str_to_int(text).has_value(); }

}  // namespace qzr
