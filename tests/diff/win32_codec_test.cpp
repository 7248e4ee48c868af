// Code page 936 through the Windows API's tables, as the INI engine uses it under Windows.
#include "platform/win32/codec.h"

#include <gtest/gtest.h>

namespace qzr::win32 {
namespace {

TEST(Win32Codec, ConvertsChineseBothWays) {
  struct Case {
    const char* utf8;
    const char* cp936;
  };
  const Case cases[] = {
      {"", ""},
      {"abc=1", "abc=1"},
      {"中文", "\xD6\xD0\xCE\xC4"},
      {"枫铃按键", "\xB7\xE3\xC1\xE5\xB0\xB4\xBC\xFC"},
      {"盷", "\xB1\x5D"},
      {"€", "\x80"},
  };
  Win32Codec codec;
  for (const Case& c : cases) {
    EXPECT_EQ(codec.to_cp936(c.utf8), std::string(c.cp936)) << c.utf8;
    EXPECT_EQ(codec.from_cp936(c.cp936), std::string(c.utf8)) << c.utf8;
  }
}

TEST(Win32Codec, RefusesTextWithoutACodeRatherThanABestFit) {
  Win32Codec codec;
  // "ǅ" and "ﬁ" have look-alikes that a best-fit conversion would write instead.
  for (const char* text : {"😀", "a😀b", "한국어", "ǅ", "ﬁ", "\xFF\xFE"})
    EXPECT_FALSE(codec.to_cp936(text)) << text;
}

TEST(Win32Codec, InvalidBytesBecomeReplacementCharacters) {
  Win32Codec codec;
  EXPECT_EQ(codec.from_cp936("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(codec.from_cp936("a\xD6"), "a\xEF\xBF\xBD");
  EXPECT_EQ(codec.from_cp936("\xD6\xD0\xD6"), "中\xEF\xBF\xBD");
}

}  // namespace
}  // namespace qzr::win32
