// The value of a frame's wn: any window's texts go as printable ASCII the INI engine keeps as
// it is, read back as themselves, cut at a whole character within the value's bound; a value
// we did not write reads as a whole or not at all.
#include <gtest/gtest.h>

#include <string>

#include "script/window_name.h"

namespace qzr::testing {
namespace {

RecordedWindow window(std::string image, std::string window_class, std::string title,
                      ScreenRect rect = {100, 200, 640, 480}, int32_t dpi = 96) {
  return {std::move(image), std::move(window_class), rect, dpi, std::move(title)};
}

// What the INI engine would change: a byte outside printable ASCII, blanks or quotes at the ends.
bool keeps_as_it_is(const std::string& value) {
  for (char c : value)
    if (c < 0x20 || c > 0x7E) return false;
  return !value.empty() && value.front() != ' ' && value.back() != ' ' && value.front() != '"' &&
         value.front() != '\'';
}

TEST(WindowName, AnyWindowWritesAsPrintableAsciiAndReadsBackAsItself) {
  const std::pair<RecordedWindow, const char*> cases[] = {
      {window("notepad.exe", "Notepad", "a.txt - Notepad"), "notepad.exe|Notepad|100,200,640,480|96|a.txt - Notepad"},
      // Chinese, an emoji and a line break: UTF-8 bytes, each escaped.
      {window("\xe8\xae\xb0.exe", "C", "\xe8\xae\xb0 \xf0\x9f\x98\x80\r\n"),
       "%E8%AE%B0.exe|C|100,200,640,480|96|%E8%AE%B0 %F0%9F%98%80%0D%0A"},
      // What would end a part, start an escape or be taken as quoting; blanks at the ends only.
      {window(" a|b ", "%41", "\"quoted\" 'x' "), "%20a%7Cb%20|%2541|100,200,640,480|96|%22quoted%22 %27x%27%20"},
      {window("x.exe", "\t", "", {-1920, -1080, 1, 1}, 240), "x.exe|%09|-1920,-1080,1,1|240|"},
  };
  for (const auto& [w, text] : cases) {
    const std::string written = window_name_text({w});
    EXPECT_EQ(written, text);
    EXPECT_TRUE(keeps_as_it_is(written)) << written;
    EXPECT_EQ(parse_window_name(written), WindowName{w}) << written;
  }
  EXPECT_EQ(window_name_text({}), "-");
  EXPECT_EQ(parse_window_name("-"), WindowName{});
  // Escapes read in either case.
  EXPECT_EQ(parse_window_name("a%2ex|c|0,0,1,1|96|%e8%ae%b0"), (WindowName{window("a.x", "c", "\xe8\xae\xb0", {0, 0, 1, 1})}));
}

TEST(WindowName, ALongTitleIsCutAtAWholeCharacterWithinTheBound) {
  std::string chinese;
  for (int i = 0; i < 1000; ++i) chinese += "\xe4\xb8\xad";  // 9 bytes a character once escaped
  // The cut falls inside a character's escapes, after a blank, and exactly at the bound.
  const std::string prefix_text = "a.exe|c|0,0,10,10|96|";
  const size_t room = kWindowNameLimit - prefix_text.size();
  const std::string exact(room, 'x');
  const std::string blank_at_cut = std::string(room - 1, 'y') + " z";
  const std::string titles[] = {chinese, "\xf0\x9f\x98\x80" + chinese, exact, exact + "x", blank_at_cut};
  for (const std::string& title : titles) {
    const std::string written = window_name_text({window("a.exe", "c", title, {0, 0, 10, 10})});
    EXPECT_LE(written.size(), kWindowNameLimit);
    EXPECT_TRUE(keeps_as_it_is(written));
    const std::optional<WindowName> read = parse_window_name(written);
    ASSERT_TRUE(read && read->window) << written.substr(0, 80);
    const std::string& kept = read->window->title;
    EXPECT_EQ(title.compare(0, kept.size(), kept), 0) << "not a prefix";
    // Whole characters: what follows the cut starts a character.
    if (kept.size() < title.size()) EXPECT_NE(static_cast<unsigned char>(title[kept.size()]) & 0xC0, 0x80);
    // Nothing more would have fitted: the next character as it would go (a plain letter, a
    // blank that would end the title escaped, else three bytes a byte) exceeds the room left.
    if (kept.size() < title.size()) {
      const unsigned char next = static_cast<unsigned char>(title[kept.size()]);
      const size_t next_size = next == ' ' ? 3 : next < 0x80 ? 1 : next >= 0xF0 ? 12 : 9;
      EXPECT_GT(written.size() + next_size, kWindowNameLimit) << kept.size();
    }
  }
  EXPECT_EQ(parse_window_name(window_name_text({window("a.exe", "c", exact, {0, 0, 10, 10})}))->window->title, exact);
  // The cut blank is kept escaped, not trimmed by the engine.
  const std::string cut = window_name_text({window("a.exe", "c", blank_at_cut, {0, 0, 10, 10})});
  EXPECT_EQ(parse_window_name(cut)->window->title, std::string(room - 1, 'y'));
  // A window whose executable and class alone leave no room is named as none.
  EXPECT_EQ(window_name_text({window(std::string(2100, 'e'), "c", "t")}), "-");
}

TEST(WindowName, AValueThatDoesNotReadIsNothing) {
  const char* bad[] = {
      "",
      "a|b|1,2,3,4|96",                      // no title
      "a|b|1,2,3,4|96|t|u",                  // a part too many
      "a|b|1,2,3|96|t",                      // three numbers
      "a|b|1,2,3,4,5|96|t",
      "a|b|1,2,0,4|96|t",                    // a size of 0
      "a|b|1,2,3,-4|96|t",
      "a|b|1,2,3,4|0|t",                     // no DPI to scale by
      "a|b|2147483648,2,3,4|96|t",           // beyond 32 bits
      "a|b|-2147483649,2,3,4|96|t",
      "a|b|1,2,3,4|4294967392|t",
      "a|b|1,2,3,4|9x|t",                    // not a number
      "a|b|1, 2,3,4|96|t",
      "a|b|+1,2,3,4|96|t",
      "a%|b|1,2,3,4|96|t",                   // bad escapes
      "a|b|1,2,3,4|96|t%4",
      "a|%G1|1,2,3,4|96|t",
      "--",
  };
  for (const char* text : bad) EXPECT_EQ(parse_window_name(text), std::nullopt) << text;
  // The extreme numbers still read.
  EXPECT_TRUE(parse_window_name("a|b|-2147483648,2147483647,2147483647,1|2147483647|t"));
}

}  // namespace
}  // namespace qzr::testing
