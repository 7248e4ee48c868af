// Reading: what GetPrivateProfileString returns for each kind of line.
#include <gtest/gtest.h>

#include "core/errors.h"
#include "ini_fixture.h"

namespace qzr::testing {
namespace {

// A row of the table below: the bytes put in the file, the names asked for and the answer due.
// Each row is written to disk and read through a newly opened object, so no row depends on
// another. The content is in code page 936 while names and answers are UTF-8, which is why the
// Chinese rows spell the same text in two ways.
struct ReadCase {
  const char* what;
  // A std::string rather than a pointer, because one row holds a zero byte and gives its length
  // explicitly; a plain literal would end at that byte.
  std::string content;
  std::string section, key;
  std::string expected;  // the default is "<d>"
};

class IniRead : public IniTest {};

TEST_F(IniRead, FindsValuesAsTheWindowsRulesDo) {
  // With "<d>" as default, an empty answer means the key was found with no value. Two-byte
  // characters must be handled as units: the section with bytes 81 61 is not the caller's 81 41,
  // though folding a to A byte by byte would make them equal. Likewise the name with the emoji
  // must not shrink to s, which does exist in that file.
  const ReadCase cases[] = {
      {"CRLF", "[s]\r\na=1\r\nb=2\r\n", "s", "b", "2"},
      {"LF", "[s]\na=1\nb=2\n", "s", "b", "2"},
      {"CR alone", "[s]\ra=1\rb=2\r", "s", "b", "2"},
      {"mixed line ends", "[s]\ra=1\nb=2\r\nc=3", "s", "c", "3"},
      {"last line without line end", "[s]\r\na=1", "s", "a", "1"},
      {"blanks around names and value", "[ s\t]\r\n \t a b \t= \t x  y \t\r\n", "s", "a b",
       "x  y"},
      {"caller's names are trimmed", "[s]\r\na=1\r\n", " s\t", "\ta ", "1"},
      {"indented section line", "  \t[s]\r\na=1\r\n", "s", "a", "1"},
      {"text after the last ] is ignored", "[s] junk\r\na=1\r\n", "s", "a", "1"},
      {"name runs to the last ]", "[s]t] x\r\na=1\r\n", "s]t", "a", "1"},
      {"a [ line without ] is no section line", "[s]\r\n[t\r\na=1\r\n", "s", "a", "1"},
      {"... and with = it is a key", "[s]\r\n[t=1\r\n", "s", "[t", "1"},
      {"section letter case", "[StArT]\r\nZ=CTRL\r\n", "START", "z", "CTRL"},
      {"key letter case", "[s]\r\nKP=WM_LBUTTONUP\r\n", "s", "kp", "WM_LBUTTONUP"},
      {"value case is kept", "[s]\r\nkp=wm_lbuttondown\r\n", "s", "kp", "wm_lbuttondown"},
      {"comment line", "[s]\r\n;a=1\r\n", "s", ";a", "<d>"},
      {"indented comment line", "[s]\r\n  ;a=1\r\n", "s", ";a", "<d>"},
      {"; after a value belongs to it", "[s]\r\na=1 ; note\r\n", "s", "a", "1 ; note"},
      {"# is an ordinary character", "[s]\r\n#a=1\r\n", "s", "#a", "1"},
      {"line without =", "[s]\r\na\r\n", "s", "a", "<d>"},
      {"empty value", "[s]\r\na=\r\n", "s", "a", ""},
      {"blank value", "[s]\r\na=  \t\r\n", "s", "a", ""},
      {"empty key name", "[s]\r\n=v\r\n", "s", "", "v"},
      {"second = belongs to the value", "[s]\r\na=b=c\r\n", "s", "a", "b=c"},
      {"first duplicate section wins", "[s]\r\na=1\r\n[S]\r\na=2\r\n", "s", "a", "1"},
      {"second duplicate section is not read", "[s]\r\na=1\r\n[s]\r\nb=2\r\n", "s", "b", "<d>"},
      {"first duplicate key wins", "[s]\r\nA=1\r\na=2\r\n", "s", "a", "1"},
      {"keys before the first section", "a=1\r\n[s]\r\n", "", "a", "<d>"},
      {"keys before the first section are in no section", "a=1\r\n[s]\r\n", "s", "a", "<d>"},
      {"the empty section name", "a=1\r\n[]\r\na=2\r\n", "", "a", "2"},
      {"double quotes", "[s]\r\na=\"x y\"\r\n", "s", "a", "x y"},
      {"single quotes", "[s]\r\na='x'\r\n", "s", "a", "x"},
      {"blanks inside quotes stay", "[s]\r\na=\" x \"\r\n", "s", "a", " x "},
      {"empty quotes", "[s]\r\na=\"\"\r\n", "s", "a", ""},
      {"unmatched quotes stay", "[s]\r\na=\"x'\r\n", "s", "a", "\"x'"},
      {"a lone quote stays", "[s]\r\na=\"\r\n", "s", "a", "\""},
      {"only one pair goes", "[s]\r\na=\"\"x\"\"\r\n", "s", "a", "\"x\""},
      {"missing section", "[s]\r\na=1\r\n", "t", "a", "<d>"},
      {"missing key", "[s]\r\na=1\r\n", "s", "b", "<d>"},
      {"key of the next section", "[s]\r\n[t]\r\na=1\r\n", "s", "a", "<d>"},
      {"empty file", "", "s", "a", "<d>"},
      {"zero bytes are ordinary bytes", std::string("[s]\r\nb=x\0y\r\n", 11), "s", "b",
       std::string("x\0y", 3)},
      {"Chinese names and value", "[\xD6\xD0\xCE\xC4]\r\n\xBC\xFC=\xD6\xB5\r\n", "中文", "键", "值"},
      {"a trail byte that looks like ]", "[\xB1\x5D]\r\na=1\r\n", "盷", "a", "1"},
      {"trail bytes are not case-folded", "[\x81\x61]\r\na=1\r\n", "丄", "a", "<d>"},
      {"a name code page 936 cannot hold", "[s]\r\na=1\r\n", "s😀", "a", "<d>"},
      {"invalid bytes in a value", "[s]\r\na=x\xFFy\r\n", "s", "a", "x\xEF\xBF\xBDy"},
  };
  for (const ReadCase& c : cases) {
    put(c.content);
    // what goes into the failure message, since all rows fail on this same line.
    EXPECT_EQ(open()->read_string(c.section, c.key, "<d>"), c.expected) << c.what;
  }
}

TEST_F(IniRead, MissingFileGivesTheDefaultAndCreatesNothing) {
  auto ini = open();
  EXPECT_EQ(ini->read_string("s", "a", "zz"), "zz");
  EXPECT_EQ(ini->read_integer("s", "a", 7), 7);
  EXPECT_TRUE(ini->read_section_names().empty());
  // Opening and three kinds of read must leave the folder without the file.
  EXPECT_FALSE(files_.exists(dir_.file("a.ini")));
}

TEST_F(IniRead, DefaultLosesTrailingSpacesOnly) {
  auto ini = open();
  // The cut stops at the first character from the end that is not a space, so the tab and the
  // space before it survive, as do the leading spaces. Values read from a file lose tabs too.
  EXPECT_EQ(ini->read_string("s", "a", "  one two \t  "), "  one two \t");
  EXPECT_EQ(ini->read_string("s", "a", ""), "");
}

// The limit counts bytes as stored in the file, not in the UTF-8 result: 2045 letters plus 中 fill
// exactly 2047 stored bytes, yet come back as 2048 bytes of UTF-8.
TEST_F(IniRead, LongValuesAreCutTo2047BytesWithoutSplittingACharacter) {
  const std::string zhong = "\xD6\xD0";  // 中 in code page 936
  struct Case {
    const char* what;
    std::string value;  // bytes in the file
    std::string expected;
  };
  // In the row where a character crosses the cut, 2046 letters leave room for just one of its two
  // bytes, so both go and 2046 remain. In the quoted row the raw value has 2049 bytes; taking the
  // quotes off first leaves 2047, and nothing is lost.
  const Case cases[] = {
      {"2047 bytes stay whole", std::string(2047, 'a'), std::string(2047, 'a')},
      {"2048 bytes lose the last", std::string(2048, 'a'), std::string(2047, 'a')},
      {"5000 bytes", std::string(5000, 'b'), std::string(2047, 'b')},
      {"a character across the cut goes whole", std::string(2046, 'a') + zhong,
       std::string(2046, 'a')},
      {"a character that ends at the cut stays", std::string(2045, 'a') + zhong + "z",
       std::string(2045, 'a') + "中"},
      {"quotes go before the cut", "\"" + std::string(2047, 'q') + "\"", std::string(2047, 'q')},
  };
  for (const Case& c : cases) {
    put("[s]\r\nv=" + c.value + "\r\n");
    EXPECT_EQ(open()->read_string("s", "v", ""), c.expected) << c.what;
  }
}

TEST_F(IniRead, IntegersFollowTheProgramsConversion) {
  struct Case {
    const char* value;  // nullptr: no key
    // No row yields -99 by conversion, so that result can only be the default.
    int32_t expected;   // with the default -99
  };
  // Hexadecimal fills the 32 bits as a pattern, so 0xFFFFFFFF is -1 and 0x80000000 is INT32_MIN,
  // while decimal 2147483648 is out of range and gives the default. 0x100000000 needs a 33rd bit
  // and gives it too. Leading blanks are accepted but trailing ones are not, and an empty value
  // counts as no number, not as 0.
  const Case cases[] = {
      {"0", 0},
      {"640", 640},
      {"-5", -5},
      {"+5", 5},
      {"007", 7},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"2147483648", -99},
      {"0x1", 1},
      {"0X1f", 31},
      {"0xFFFFFFFF", -1},
      {"0x80000000", INT32_MIN},
      {"0x100000000", -99},
      {"0x", -99},  // two characters: decimal, and not a number
      {"0xZ", -99},
      {"0x-5", -99},
      {"-0x10", -16},
      {"$10", 16},
      {"x10", 16},
      {"12abc", -99},
      {"yes", -99},
      {"1.5", -99},
      {"", -99},
      {"\" 7\"", 7},  // quotes off, the conversion takes leading blanks
      {"\"7 \"", -99},
      {nullptr, -99},
  };
  for (const Case& c : cases) {
    // The null row must be caught before the string is built, as a std::string cannot be made from
    // a null pointer; it leaves the section without the key n.
    put(c.value ? std::string("[s]\r\nn=") + c.value + "\r\n" : std::string("[s]\r\n"));
    EXPECT_EQ(open()->read_integer("s", "n", -99), c.expected) << (c.value ? c.value : "(none)");
  }
}

TEST_F(IniRead, SectionNamesInFileOrderWithDuplicatesAndNoSizeCap) {
  // Dropped are the comment ;[c], the empty name and [d, which has no closing bracket. [e]] runs
  // to its last bracket and gives e], and B stays although b came earlier.
  put("x=1\r\n[b]\r\n[ a ]\r\n;[c]\r\n[]\r\n[B]\r\n[\xD6\xD0]\r\n[d\r\n[e]]\r\n");
  EXPECT_EQ(open()->read_section_names(),
            (std::vector<std::string>{"b", "a", "B", "中", "e]"}));

  // Far more than GetPrivateProfileSectionNames' 16 KB buffer holds.
  std::string big;
  // With one terminator each, these names would take 58,890 bytes.
  for (int i = 0; i < 5000; ++i) big += "[section" + std::to_string(i) + "]\r\n";
  put(big);
  auto names = open()->read_section_names();
  // Stops the test on a wrong count, since front and back of an empty vector are undefined.
  ASSERT_EQ(names.size(), 5000u);
  EXPECT_EQ(names.front(), "section0");
  EXPECT_EQ(names.back(), "section4999");
}

}  // namespace
}  // namespace qzr::testing
