// The runtime helpers QZR.exe links in place of the C++ library's own (app/win32_runtime.cpp,
// built into this test too): the library's errors arrive as our own error with the library's
// text, its numbers filled in.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/errors.h"

namespace qzr::seam {
namespace {

std::string thrown_text(const std::function<void()>& fault) {
  try {
    fault();
  } catch (const AppError& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("not our error: ") + e.what();
  }
  return "nothing thrown";
}

TEST(Runtime, TheLibrarysErrorsArriveAsOursWithTheirTexts) {
  const std::string abc = "abc";
  std::vector<int> none;
  const std::pair<std::function<void()>, std::string> cases[] = {
      {[&] { (void)abc.substr(5); }, "basic_string::substr: __pos (which is 5) > this->size() (which is 3)"},
      {[&] { (void)none.at(2); }, "vector::_M_range_check: __n (which is 2) >= this->size() (which is 0)"},
      {[&] { std::string s; s.reserve(s.max_size() + 1); }, "basic_string::_M_create"},
      {[] { std::__throw_out_of_range_fmt("%s: %zu%% of %zu", "share", size_t{7}, size_t{12}); }, "share: 7% of 12"},
      {[] { std::__throw_runtime_error("plain"); }, "plain"},
  };
  for (const auto& [fault, text] : cases) EXPECT_EQ(thrown_text(fault), text);
}

TEST(Runtime, TheLibrarysOtherErrorsKeepTheirTypes) {
  EXPECT_THROW(std::__throw_bad_alloc(), std::bad_alloc);
  EXPECT_THROW(std::function<void()>{}(), std::bad_function_call);
}

}  // namespace
}  // namespace qzr::seam
