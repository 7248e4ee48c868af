// The number fields take digits and backspace only; the count fields (the second tab's and the
// two of the chains' page) are never left empty.
#include <gtest/gtest.h>

#include <cstdio>

#include "driver/input.h"
#include "driver/qzr_process.h"
#include "driver/windows_of.h"

namespace qzr::e2e {
namespace {

// Characters a user might type into a number field, none of them one of "0" to "9".
const char* const kNonDigits[] = {"a", "Z", "-", "+", ".", " ", ",", "/", ":", "中", "１"};

std::pair<int, int> selection(HWND edit) {
  const auto range = static_cast<DWORD>(SendMessageW(edit, EM_GETSEL, 0, 0));
  return {LOWORD(range), HIWORD(range)};
}

class NumberField : public testing::TestWithParam<const char*> {};

TEST_P(NumberField, KeepsDigitsAndBackspaceAndDiscardsEveryOtherCharacter) {
  QzrProcess qzr;
  ASSERT_TRUE(qzr.wait_ready()) << qzr.state();
  HWND edit = qzr.control(GetParam());
  ASSERT_TRUE(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  // Every rejected character sits between two digits, so one let through shows in the text.
  std::string typed = "0", digits = "0";
  for (size_t i = 0; i < std::size(kNonDigits); ++i) {
    const char digit = static_cast<char>('1' + i % 9);
    typed += kNonDigits[i];
    typed += digit;
    digits += digit;
  }
  post_chars(edit, typed);
  // Characters arrive in order; a let-through one makes the text long enough early.
  wait_until([&] { return window_text(edit).size() >= digits.size(); });
  EXPECT_EQ(window_text(edit), digits);

  post_chars(edit, "\b\b");
  const std::string shortened = digits.substr(0, digits.size() - 2);
  wait_until([&] { return window_text(edit).size() <= shortened.size(); });
  EXPECT_EQ(window_text(edit), shortened) << "backspace";
}

INSTANTIATE_TEST_SUITE_P(Fields, NumberField,
                         testing::Values("Edit_playt", "E_delay", "Edit_stepcount", "Edit_addcount"),
                         [](const auto& info) { return std::string(info.param); });

// Typed on the keyboard, through the program's own message loop (which makes the characters).
TEST(NumberField, KeyboardTypingIntoTheIntervalField) {
  QzrProcess qzr;
  ASSERT_TRUE(qzr.wait_ready()) << qzr.state();
  HWND window = qzr.main_window();
  HWND delay = qzr.control("E_delay");  // on the tab shown at start
  ASSERT_TRUE(delay);
  // Keys go to the active window: the click comes once the new window has been activated.
  ASSERT_TRUE(wait_until([&] {
    return GetForegroundWindow() == window && focus_of_thread(window) != nullptr;
  })) << input_state(window);
  // Under Wine about one click in forty into a just-started window is lost, the same for a
  // plain window with one edit (measured: 1 of 80 for QZR, 2 of 80 for the plain window); a
  // user would click again, and so does the test, printing each repeat.
  bool focused = false;
  for (int attempt = 1; attempt <= 3 && !focused; ++attempt) {
    if (attempt > 1)
      std::fprintf(stderr, "attempt %d: the click gave the field no focus in 3 s; clicking again\n", attempt - 1);
    click_window(delay);
    focused = wait_until([&] { return focus_of_thread(window) == delay; }, 3s);
  }
  ASSERT_TRUE(focused) << "clicks give the field no keyboard focus; " << input_state(window);
  SendMessageW(delay, EM_SETSEL, 0, -1);
  press_key('A');
  press_key('5');
  press_key('7', kShift);  // "&"
  press_key(VK_OEM_MINUS);
  press_key(VK_SPACE);
  press_key('3');
  // The last key is a digit: once it shows, every key before it has been handled.
  wait_until([&] { const auto t = window_text(delay); return !t.empty() && t.back() == '3'; });
  EXPECT_EQ(window_text(delay), "53");
}

TEST(CountField, EmptiedItBecomesOneSelectedWhole) {
  QzrProcess qzr;
  ASSERT_TRUE(qzr.wait_ready()) << qzr.state();
  HWND count = qzr.control("Edit_playt");
  HWND delay = qzr.control("E_delay");
  ASSERT_TRUE(count && delay);
  EXPECT_EQ(window_text(count), "1");
  EXPECT_EQ(window_text(delay), "1000");

  SendMessageW(count, EM_SETSEL, 0, -1);
  post_chars(count, "25");
  ASSERT_TRUE(wait_until([&] { return window_text(count) == "25"; }));
  SendMessageW(count, EM_SETSEL, 0, -1);
  post_chars(count, "\b");
  EXPECT_TRUE(wait_until([&] { return window_text(count) == "1" && selection(count) ==
                                                                     std::pair{0, 1}; }))
      << "\"" << window_text(count) << "\" selected " << selection(count).first << ".."
      << selection(count).second;

  // The interval field has no such rule: it stays empty. The caret is put at the start before
  // the next digit, so a refilled "1" would show up in front of it.
  SendMessageW(delay, EM_SETSEL, 0, -1);
  post_chars(delay, "\b");
  PostMessageW(delay, EM_SETSEL, 0, 0);
  post_chars(delay, "7");
  // The 7 is posted last: once it shows, the backspace before it has been handled.
  EXPECT_TRUE(wait_until([&] { return window_text(delay).find('7') != std::string::npos; }))
      << "\"" << window_text(delay) << "\"";
  EXPECT_EQ(window_text(delay), "7");
}

TEST(CountField, TheChainsCountFieldsEmptiedBecomeOneSelectedWhole) {
  QzrProcess qzr;
  ASSERT_TRUE(qzr.wait_ready()) << qzr.state();
  for (const char* name : {"Edit_stepcount", "Edit_addcount"}) {
    SCOPED_TRACE(name);
    HWND count = qzr.control(name);
    ASSERT_TRUE(count);
    SendMessageW(count, EM_SETSEL, 0, -1);
    post_chars(count, "25");
    ASSERT_TRUE(wait_until([&] { return window_text(count) == "25"; }));
    SendMessageW(count, EM_SETSEL, 0, -1);
    post_chars(count, "\b");
    EXPECT_TRUE(wait_until([&] { return window_text(count) == "1" && selection(count) == std::pair{0, 1}; }))
        << "\"" << window_text(count) << "\"";
  }
}

}  // namespace
}  // namespace qzr::e2e
