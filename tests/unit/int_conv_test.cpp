/*
 * Checks which texts convert to a 32-bit integer and which are refused. A table drives
 * try_str_to_int, where nullopt stands for refusal; str_to_int is then checked for the exception
 * it throws instead, with the text in its message.
 */
#include "core/int_conv.h"

#include <gtest/gtest.h>

#include "core/errors.h"

namespace qzr {
namespace {

struct Case {
  const char* text;
  std::optional<int32_t> value;
};

TEST(IntegerConversion, AcceptsDecimalAndPrefixedHexadecimalOnly) {
  // Decimal must fit the signed range, but hexadecimal may fill all 32 bits and wraps: 0xFFFFFFFF
  // gives -1. Leading spaces pass; a leading tab or a trailing space does not.
  const Case cases[] = {
      {"0", 0},
      {"1000", 1000},
      {"  7", 7},
      {"-12", -12},
      {"+5", 5},
      {"05", 5},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"$10", 16},
      {"x1F", 31},
      {"X1f", 31},
      {"0x10", 16},
      {"0X10", 16},
      {"0xFFFFFFFF", -1},
      {"0x80000000", INT32_MIN},
      {"-0x10", -16},
      {"0x100000000", std::nullopt},
      {"0x", std::nullopt},
      {"$", std::nullopt},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"-", std::nullopt},
      {"7 ", std::nullopt},
      {"1a", std::nullopt},
      {"yes", std::nullopt},
      {"\t7", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(try_str_to_int(c.text), c.value) << "text: '" << c.text << "'";
  }
}

TEST(IntegerConversion, FailureNamesTheText) {
  try {
    str_to_int("12ab");
    FAIL() << "no error";
  } catch (const AppError& e) {
    EXPECT_STREQ(e.what(), "'12ab' is not a valid integer value");
  }
  EXPECT_THROW(str_to_int(""), AppError);
  EXPECT_EQ(str_to_int("42"), 42);
}

}  // namespace
}  // namespace qzr
