#include "core/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>

namespace qzr {
namespace {

TEST(NumberText, ZeroPaddedKeepsEveryDigitAndTheSign) {
  const std::tuple<int64_t, int, const char*> cases[] = {
      {0, 2, "00"},   {7, 2, "07"},     {59, 2, "59"},      {100, 2, "100"},
      {5, 0, "5"},    {0, 0, "0"},      {2027, 4, "2027"},  {-3, 2, "-03"},
      {INT64_MIN, 1, "-9223372036854775808"}, {INT64_MAX, 1, "9223372036854775807"},
  };
  for (const auto& [n, width, text] : cases) EXPECT_EQ(zero_padded(n, width), text) << n << " " << width;
}

TEST(NumberText, FixedPointRoundsAtTheLastDecimal) {
  const std::tuple<double, int, const char*> cases[] = {
      {0, 2, "0.00"},       {0.2, 2, "0.20"},   {0.004, 2, "0.00"}, {0.006, 2, "0.01"},
      {9.999, 2, "10.00"},  {20, 1, "20.0"},    {99.94, 1, "99.9"}, {99.96, 1, "100.0"},
      {998.6, 0, "999"},    {999.4, 0, "999"},  {1000, 0, "1000"},  {12.05, 1, "12.1"},
  };
  for (const auto& [value, decimals, text] : cases) EXPECT_EQ(fixed_point(value, decimals), text) << value;
}

}  // namespace
}  // namespace qzr
