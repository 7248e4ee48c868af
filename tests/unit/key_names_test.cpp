#include "hotkeys/key_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace qzr {
namespace {

struct Case {
  std::string name;
  int32_t code;
};

// Every named key, spelled out with its Windows virtual-key code. The keypad keys marked "(s)"
// differ from the main keyboard's "-", "/", "." and digits.
const Case kNamedKeys[] = {
    {"anykey", 0},      {"TAB", 0x09},      {"CONTROL", 0x11},   {"SHIFT", 0x10},
    {"CAPITAL", 0x14},  {"SPACE", 0x20},    {"MENU", 0x12},      {"LWIN", 0x5B},
    {"RWIN", 0x5C},     {"APPS", 0x5D},     {"UPK", 0x26},       {"LEFT", 0x25},
    {"RIGHT", 0x27},    {"DOWN", 0x28},     {"BACK", 0x08},      {"RETURN", 0x0D},
    {"ESCAPE", 0x1B},   {"DELETE", 0x2E},   {"INSERT", 0x2D},    {"HOME", 0x24},
    {"END", 0x23},      {"NEXT", 0x22},     {"PRIOR", 0x21},     {"PAUSE", 0x13},
    {"SUBTRACT", 0x6D}, {"DIVIDE", 0x6F},   {"MULTIPLY", 0x6A},  {"ADD", 0x6B},
    {"DECIMAL", 0x6E},  {"\x60", 0xC0},     {"-", 0xBD},         {"=", 0xBB},
    {"\x5C", 0xDC},     {"[", 0xDB},        {"]", 0xDD},         {";", 0xBA},
    {"'", 0xDE},        {",", 0xBC},        {".", 0xBE},         {"/", 0xBF},
    {"NumLock", 0x90},  {"/(s)", 0x6F},     {"*(s)", 0x6A},      {"-(s)", 0x6D},
    {"\xE5\x8A\xA0(s)", 0x6B},              {".(s)", 0x6E},
    {"1(s)", 0x61},     {"2(s)", 0x62},     {"3(s)", 0x63},      {"4(s)", 0x64},
    {"5(s)", 0x65},     {"6(s)", 0x66},     {"7(s)", 0x67},      {"8(s)", 0x68},
    {"9(s)", 0x69},     {"0(s)", 0x60},
    {"F1", 0x70},       {"F2", 0x71},       {"F3", 0x72},        {"F4", 0x73},
    {"F5", 0x74},       {"F6", 0x75},       {"F7", 0x76},        {"F8", 0x77},
    {"F9", 0x78},       {"F10", 0x79},      {"F11", 0x7A},       {"F12", 0x7B},
};

TEST(KeyNames, EveryNamedKeyGivesItsVirtualKeyCode) {
  std::set<std::string> distinct;
  // The names also go into a set, which drops repeats, so the size check after the loop notices a
  // name entered twice or a row lost from the table.
  for (const Case& c : kNamedKeys) {
    distinct.insert(c.name);
    EXPECT_EQ(key_to_vk(c.name), c.code) << "name: '" << c.name << "'";
  }
  EXPECT_EQ(distinct.size(), 68u);
}

TEST(KeyNames, SingleCapitalLettersGiveTheirCharacterCode) {
  // A letter's virtual-key code equals its character code, so 'A' gives 65 and 'Z' gives 90. Small
  // letters have no such rule and are expected to give no key.
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    EXPECT_EQ(key_to_vk(std::string(1, letter)), letter) << "letter: " << letter;
  }
}

TEST(KeyNames, IntegersFromZeroToNineGiveTheDigitKey) {
  for (int digit = 0; digit <= 9; ++digit) {
    // The main keyboard's digits start at 48, so "7" gives 55. The keypad's 7 has its own name,
    // "7(s)", and gives 0x67.
    EXPECT_EQ(key_to_vk(std::to_string(digit)), 48 + digit) << "digit: " << digit;
  }
  // Other spellings the integer conversion accepts count as well.
  const Case cases[] = {{"05", 53}, {" 7", 55}, {"+3", 51}, {"-0", 48}, {"007", 55}};
  for (const Case& c : cases) EXPECT_EQ(key_to_vk(c.name), c.code) << "name: '" << c.name << "'";
}

TEST(KeyNames, NamesThatMatchNothingGiveNoKey) {
  const char* const names[] = {
      "",      "UP",    "numlock", "NUMLOCK", "f5",   "a",      "z",          "Tab",
      "F0",    "F13",   "F5 ",     " F5",     "10",   "-1",     "7 ",         "AB",
      "+",     "+(s)",  "10(s)",   "(s)",     "1(S)", "*",      "ANYKEY",     "UPK ",
      "\xBC\xD3(s)",  // the keypad plus in code page 936 bytes: names arrive as UTF-8
  };
  for (const char* name : names) EXPECT_EQ(key_to_vk(name), kNoKey) << "name: '" << name << "'";
}
// 0 would be a key some option.ini could name.
static_assert(kNoKey != 0);

TEST(KeyNames, IsIntFollowsTheIntegerConversion) {
  // Both "$" and "0x" introduce hexadecimal digits here, and 2147483647 is the largest value a
  // signed 32-bit integer holds.
  for (const char* text : {"0", "05", " 7", "-12", "$1F", "0x10", "2147483647"}) {
    EXPECT_TRUE(is_int(text)) << "text: '" << text << "'";
  }
  // One more than that largest value overflows, so it counts as no integer and is not wrapped to a
  // negative one.
  for (const char* text : {"", " ", "7 ", "a", "1.5", "2147483648", "F5"}) {
    EXPECT_FALSE(is_int(text)) << "text: '" << text << "'";
  }
}

}  // namespace
}  // namespace qzr
