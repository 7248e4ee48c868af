/*
 * Checks conversion between UTF-8 and code page 936: text with codes must match byte for byte both
 * ways, text without one gives a false result, and undecodable bytes become U+FFFD.
 */
#include "platform/headless/iconv_codec.h"

#include <gtest/gtest.h>

namespace qzr::headless {
namespace {

TEST(IconvCodec, ConvertsChineseBothWays) {
  struct Case {
    const char* utf8;
    const char* cp936;
  };
  // The last literal is split because a hex escape takes in following hex digits, so the b would
  // join \xD0.
  const Case cases[] = {
      {"", ""},
      {"abc=1", "abc=1"},
      {"中文", "\xD6\xD0\xCE\xC4"},
      {"无", "\xCE\xDE"},
      {"枫铃按键", "\xB7\xE3\xC1\xE5\xB0\xB4\xBC\xFC"},
      {"€", "\x80"},  // the one single-byte extension of code page 936
      {"a中b", "a\xD6\xD0" "b"},
  };
  IconvCodec codec;
  for (const Case& c : cases) {
    EXPECT_EQ(codec.to_cp936(c.utf8), std::string(c.cp936)) << c.utf8;
    EXPECT_EQ(codec.from_cp936(c.cp936), std::string(c.utf8)) << c.utf8;
  }
}

TEST(IconvCodec, RefusesTextWithoutACodeInsteadOfWritingQuestionMarks) {
  IconvCodec codec;
  // One character without a code fails the whole text, as in "a😀b"; "\xFF\xFE" is not valid UTF-8
  // at all.
  for (const char* text : {"😀", "a😀b", "한국어", "\xFF\xFE", "ǅ"})
    EXPECT_FALSE(codec.to_cp936(text)) << text;
}

TEST(IconvCodec, InvalidBytesBecomeReplacementCharacters) {
  IconvCodec codec;
  EXPECT_EQ(codec.from_cp936("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(codec.from_cp936("a\xD6"), "a\xEF\xBF\xBD");  // lead byte cut off at the end
}

}  // namespace
}  // namespace qzr::headless
