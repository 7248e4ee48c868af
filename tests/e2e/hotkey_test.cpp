// The global hotkeys reach the system, and the fixed ones act.
#include <gtest/gtest.h>

#include "driver/cp936.h"
#include "driver/input.h"
#include "driver/proven_press.h"
#include "driver/qzr_process.h"

namespace qzr::e2e {
namespace {

// The tests probe key combinations from their own process, so the program's hold on one is seen
// from outside. The first test compares the answers before, during and after one run of the
// program; the second starts it with the task watcher on, presses Alt+F and reads the change in
// panel 2.
struct Combination {
  const char* name;
  UINT modifiers;
  UINT vk;
};

bool free_to_register(const Combination& c) { return hotkey_free(c.modifiers, c.vk); }

// Sets the first two and last two rows of kRegistered; the four rows between have no entry here.
const char kHotkeyOptions[] =
    "[start]\r\nZ=SHIFT\r\nD=F2\r\n[stop]\r\nZ=CTRL\r\nD=B\r\n[ma]\r\na=F9\r\n[mo]\r\na=F10\r\n";

const Combination kRegistered[] = {
    {"Shift+F2 (playback start)", kShift, VK_F2}, {"Ctrl+B (playback stop)", kCtrl, 'B'},
    {"Ctrl+Q (record)", kCtrl, 'Q'},               {"Ctrl+W (record stop)", kCtrl, 'W'},
    {"Alt+T (pause)", kAlt, 'T'},                  {"Alt+F (task stop)", kAlt, 'F'},
    {"F9 (clicker start)", 0, VK_F9},              {"F10 (clicker stop)", 0, VK_F10},
};
// Not the program's: the colour-capture key belongs to the task window only.
const Combination kNotRegistered[] = {
    {"Alt+G", kAlt, 'G'}, {"Ctrl+5 (colour capture)", kCtrl, '5'}, {"F2 alone", 0, VK_F2}};

TEST(Hotkeys, ProgramHoldsItsCombinationsUntilItEnds) {
  // A combination already taken would let the EXPECT_FALSE below pass without the program.
  for (const auto& c : kRegistered) ASSERT_TRUE(free_to_register(c)) << c.name << " taken before";

  QzrProcess qzr({{"option.ini", to_cp936(kHotkeyOptions)}});
  ASSERT_TRUE(qzr.wait_ready()) << qzr.state();
  for (const auto& c : kRegistered) EXPECT_FALSE(free_to_register(c)) << c.name << " not registered";
  for (const auto& c : kNotRegistered) EXPECT_TRUE(free_to_register(c)) << c.name << " registered";

  // Ended by hand, since the destructor would run only after the last loop.
  qzr.end();
  for (const auto& c : kRegistered) EXPECT_TRUE(free_to_register(c)) << c.name << " kept after exit";
}

TEST(Hotkeys, AltFStopsTheTaskWatcher) {
  QzrProcess qzr({{"option.ini", to_cp936("[autotask]\r\nx=1\r\n")}});
  ASSERT_TRUE(qzr.wait_ready()) << qzr.state();
  ASSERT_EQ(qzr.panel(2), "任务:已启");
  EXPECT_TRUE(press_until(kAlt, 'F', [&] { return qzr.panel(2) == "任务:未启"; }, 1s)) << qzr.panel(2);
}

}  // namespace
}  // namespace qzr::e2e
