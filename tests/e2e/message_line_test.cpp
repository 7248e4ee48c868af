// The message line names a hotkey that another program holds when QZR starts.
#include <gtest/gtest.h>

#include <string>

#include "driver/cp936.h"
#include "driver/input.h"
#include "driver/qzr_process.h"
#include "driver/wait_until.h"

namespace qzr::e2e {
namespace {

using namespace std::chrono_literals;

// Held by this process for the length of a test: another program to QZR.
class HeldHotkey {
 public:
  HeldHotkey(UINT modifiers, UINT vk) : held_(RegisterHotKey(nullptr, kId, modifiers, vk) != FALSE) {}
  ~HeldHotkey() {
    if (held_) UnregisterHotKey(nullptr, kId);
  }
  bool held() const { return held_; }

 private:
  static constexpr int kId = 0x7F02;
  bool held_;
};

TEST(MessageLine, AHotkeyAnotherProgramHoldsIsNamedAndNoRegisteredOne) {
  const char options[] =
      "[start]\r\nZ=SHIFT\r\nD=F2\r\n[stop]\r\nZ=CTRL\r\nD=B\r\n[ma]\r\na=F9\r\n[mo]\r\na=F10\r\n";
  for (auto [modifiers, vk] : {std::pair<UINT, UINT>{kShift, VK_F2}, {kCtrl, 'B'}, {0, VK_F10}, {kCtrl, 'Q'}})
    ASSERT_TRUE(hotkey_free(modifiers, vk)) << vk << " taken before the test";
  HeldHotkey f9(0, VK_F9);
  ASSERT_TRUE(f9.held());

  QzrProcess qzr({{"option.ini", to_cp936(options)}});
  ASSERT_NE(qzr.main_window(), nullptr) << qzr.state();
  std::string line;
  const bool named = wait_until([&] {
    line = qzr.text("Label_message");
    return line.find("占用") != std::string::npos;
  }, 5s);
  EXPECT_TRUE(named) << line;
  EXPECT_EQ(line, "F9 已被其他程序占用");
  // The keys that did register are QZR's now.
  EXPECT_FALSE(hotkey_free(0, VK_F10));
  EXPECT_FALSE(hotkey_free(kShift, VK_F2));
}

}  // namespace
}  // namespace qzr::e2e
