// What send_events makes of its events on the real backend, as a window of the test's own gets
// them: the other buttons and the wheels at their points with their data, keys with their scan
// codes and extended flag, a modifier sent in the same call held for the key after it; and the
// hotkeys the desktop says it holds are the ones injected keys set off.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <vector>

#include "../e2e/driver/input_window.h"
#include "platform/win32/desktop.h"
#include "platform/win32/win32_platform.h"
#include "seam_support.h"

namespace qzr::seam {
namespace {

using e2e::InputMessage;
using e2e::InputWindow;

bool wait_for(const std::function<bool()>& done, DWORD ms = 10000) {
  const ULONGLONG until = GetTickCount64() + ms;
  while (!done()) {
    if (GetTickCount64() > until) return false;
    Sleep(10);
  }
  return true;
}

int scan_of(LPARAM lparam) { return static_cast<int>((lparam >> 16) & 0xFF); }
bool extended_of(LPARAM lparam) { return (lparam & (1 << 24)) != 0; }

TEST(Input, TheOtherButtonsTheWheelsAndKeysArriveWithTheirPointsAndCodes) {
  InputWindow window;
  ASSERT_TRUE(window.hwnd());
  ASSERT_TRUE(wait_for([&] { return GetForegroundWindow() == window.hwnd(); })) << "the window has no focus";
  win32::Win32Desktop desktop;
  const Point p{200, 180}, q{300, 250};
  using E = InputEvent;
  desktop.send_events({
      E::mouse(kMiddleDown, p), E::mouse(kMiddleUp, q),
      E::mouse(kExtraDown, p, 1), E::mouse(kExtraUp, p, 1), E::mouse(kExtraDown, q, 2), E::mouse(kExtraUp, q, 2),
      E::mouse(kWheel, p, -360), E::mouse(kHorizontalWheel, q, 120),
      E::key('A', 30, false, false), E::key('A', 30, false, true),
      E::key(VK_RIGHT, 77, true, false), E::key(VK_RIGHT, 77, true, true),
      // No scan code: the one of the keyboard layout.
      E::key('B', 0, false, false), E::key('B', 0, false, true),
      // A left Shift in the same call holds for the key after it.
      E::key(VK_LSHIFT, 42, false, false), E::key('C', 46, false, false), E::key('C', 46, false, true),
      E::key(VK_LSHIFT, 42, false, true),
  });
  constexpr size_t kMessages = 18;
  ASSERT_TRUE(wait_for([&] { return window.log().size() >= kMessages; })) << window.log().size() << " messages";
  const std::vector<InputMessage> log = window.log();
  ASSERT_EQ(log.size(), kMessages);
  using Xy = std::pair<long, long>;
  auto at = [](const InputMessage& r) { return Xy{r.at.x, r.at.y}; };
  const Xy p_at{p.x, p.y}, q_at{q.x, q.y};

  EXPECT_EQ(log[0].msg, static_cast<UINT>(WM_MBUTTONDOWN));
  EXPECT_EQ(at(log[0]), p_at);
  EXPECT_EQ(log[1].msg, static_cast<UINT>(WM_MBUTTONUP));
  EXPECT_EQ(at(log[1]), q_at);
  const std::pair<UINT, WORD> extras[] = {
      {WM_XBUTTONDOWN, XBUTTON1}, {WM_XBUTTONUP, XBUTTON1}, {WM_XBUTTONDOWN, XBUTTON2}, {WM_XBUTTONUP, XBUTTON2}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(log[2 + i].msg, extras[i].first) << i;
    EXPECT_EQ(GET_XBUTTON_WPARAM(log[2 + i].wparam), extras[i].second) << i;
    EXPECT_EQ(at(log[2 + i]), i < 2 ? p_at : q_at) << i;
  }
  EXPECT_EQ(log[6].msg, static_cast<UINT>(WM_MOUSEWHEEL));
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(log[6].wparam), -360);
  EXPECT_EQ(at(log[6]), p_at);
  EXPECT_EQ(log[7].msg, static_cast<UINT>(WM_MOUSEHWHEEL));
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(log[7].wparam), 120);
  // Windows gives the horizontal wheel's point on the screen, Wine 8 in the client area.
  const Xy hwheel_client{log[7].client_at.x, log[7].client_at.y};
  EXPECT_TRUE(at(log[7]) == q_at || hwheel_client == q_at) << at(log[7]).first << "," << at(log[7]).second;

  struct Key {
    UINT msg;
    WPARAM vk;
    int scan;
    bool extended;
    bool shift;
  };
  const Key keys[] = {
      {WM_KEYDOWN, 'A', 30, false, false},     {WM_KEYUP, 'A', 30, false, false},
      {WM_KEYDOWN, VK_RIGHT, 77, true, false}, {WM_KEYUP, VK_RIGHT, 77, true, false},
      {WM_KEYDOWN, 'B', static_cast<int>(MapVirtualKeyW('B', MAPVK_VK_TO_VSC)), false, false},
      {WM_KEYUP, 'B', static_cast<int>(MapVirtualKeyW('B', MAPVK_VK_TO_VSC)), false, false},
      {WM_KEYDOWN, VK_SHIFT, 42, false, true}, {WM_KEYDOWN, 'C', 46, false, true},
      {WM_KEYUP, 'C', 46, false, true},        {WM_KEYUP, VK_SHIFT, 42, false, false},
  };
  EXPECT_NE(keys[4].scan, 0);
  for (size_t i = 0; i < std::size(keys); ++i) {
    const InputMessage& r = log[8 + i];
    EXPECT_EQ(r.msg, keys[i].msg) << i;
    EXPECT_EQ(r.wparam, keys[i].vk) << i;
    EXPECT_EQ(scan_of(r.lparam), keys[i].scan) << i;
    EXPECT_EQ(extended_of(r.lparam), keys[i].extended) << i;
    EXPECT_EQ(r.shift, keys[i].shift) << i;
  }
}

TEST(Input, TheHotkeysHeldAreTheOnesInjectedKeysSetOff) {
  win32::Win32Platform platform;
  FormSpec spec;
  spec.window_class = "QzrSeamHotkeys";
  spec.caption = "seam";
  std::unique_ptr<Form> form = platform.ui().create_form(spec);
  Desktop& desktop = platform.desktop();
  std::atomic<int> fired = 0;
  form->events.on_hotkey = [&](int32_t id) {
    if (id == 7) ++fired;
  };
  // MOD_NOREPEAT changes the delivery, not the combination.
  ASSERT_TRUE(desktop.register_hotkey(*form, 7, MOD_CONTROL | MOD_SHIFT | MOD_NOREPEAT, VK_F11));
  EXPECT_TRUE(desktop.holds_hotkey(kModControl | kModShift, VK_F11));
  EXPECT_FALSE(desktop.holds_hotkey(kModControl, VK_F11));
  EXPECT_FALSE(desktop.holds_hotkey(kModControl | kModShift | kModAlt, VK_F11));
  using E = InputEvent;
  desktop.send_events({E::key(VK_LCONTROL, 29, false, false), E::key(VK_LSHIFT, 42, false, false),
                       E::key(VK_F11, 87, false, false), E::key(VK_F11, 87, false, true),
                       E::key(VK_LSHIFT, 42, false, true), E::key(VK_LCONTROL, 29, false, true)});
  EXPECT_TRUE(delay_until(platform.clock(), platform.pump(), [&] { return fired == 1; }));
  desktop.unregister_hotkey(*form, 7);
  EXPECT_FALSE(desktop.holds_hotkey(kModControl | kModShift, VK_F11));
}

}  // namespace
}  // namespace qzr::seam
