// A fresh copy of the program folder as it ships, option.ini included, answers its default keys
// at once: F8 and F9 start and stop the clicker, Alt+1 and Alt+2 start and stop a playback.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "driver/input.h"
#include "driver/proven_press.h"
#include "driver/qzr_process.h"
#include "driver/script_file.h"
#include "driver/settle.h"
#include "driver/target_window.h"
#include "platform/win32/wide.h"

#ifndef QZR_SHIPPED_OPTION_INI
#error "QZR_SHIPPED_OPTION_INI names the option.ini that the program folder ships with"
#endif

namespace qzr::e2e {
namespace {

using Buttons = std::vector<std::pair<std::string, Xy>>;

// The build names a Linux path; Wine shows the Linux root as drive Z:.
std::wstring shipped_option_ini() {
  std::wstring path = win32::widen(QZR_SHIPPED_OPTION_INI);
  if (!path.empty() && path[0] == L'/') path = L"Z:" + path;
  for (auto& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

void set_text(HWND edit, const std::string& text) {
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(win32::widen(text).c_str()));
}

Buttons buttons_of(const TargetWindow& target) {
  Buttons out;
  for (const auto& e : target.buttons()) out.emplace_back(button_name(e.message), xy(e.at));
  return out;
}

// Puts the pointer at `to` so that a click from another process lands there: under Wine's
// virtual desktop a click made just after a move may still land at the point before it, so the
// move is repeated until a probing right click lands at `to`.
bool place_for_clicks(TargetWindow& target, POINT to) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    if (!place_pointer(to)) continue;
    target.clear();
    right_click();
    if (!wait_until([&] { return target.button_count() >= 2; }, 2s)) continue;
    if (xy(target.buttons().front().at) == xy(to)) {
      target.clear();
      return true;
    }
  }
  return false;
}

// True when `got` is `pass` repeated, the last repetition perhaps cut short by the stop.
bool repeats(const Buttons& got, const Buttons& pass) {
  for (size_t i = 0; i < got.size(); ++i)
    if (got[i] != pass[i % pass.size()]) return false;
  return true;
}

TEST(FreshCopy, ShippedSettingsRunTheClickerAndThePlaybackOnTheirDefaultKeys) {
  const auto shipped = read_bytes(shipped_option_ini());
  ASSERT_TRUE(shipped) << "no shipped option.ini";
  TargetWindow target;
  const POINT a = target.point(60, 60), b = target.point(300, 200);
  // Each button a frame after the pointer reached its point: under Wine a button pressed right
  // after a long jump of the pointer now and then lands at the point it left.
  const std::string script = script_text({{a.x, a.y, ""},
                                          {a.x, a.y, "WM_LBUTTONDOWN"},
                                          {a.x, a.y, "WM_LBUTTONUP"},
                                          {b.x, b.y, ""},
                                          {b.x, b.y, "WM_RBUTTONDOWN"},
                                          {b.x, b.y, "WM_RBUTTONUP"}});
  QzrProcess qzr({{"option.ini", *shipped}, {"jb_rec.ini", script}});
  ASSERT_TRUE(qzr.wait_ready()) << qzr.state();

  // The keys the README and the help file name, as the main window shows them.
  EXPECT_EQ(qzr.text("Label9"), "F8");
  EXPECT_EQ(qzr.text("Label11"), "F9");
  EXPECT_EQ(qzr.text("Label_hot1"), "开始播放ALT+1");
  EXPECT_EQ(qzr.text("Label_hot2"), "结束播放ALT+2");

  // The clicker: left clicks where the pointer rests, every 100 ms, until F9.
  set_text(qzr.control("E_delay"), "100");
  const POINT spot = target.point(200, 150);
  ASSERT_TRUE(place_for_clicks(target, spot)) << "clicks do not land where the pointer is";
  ASSERT_TRUE(press_until(0, VK_F8, [&] { return target.button_count() > 0; }, 2s)) << "F8 starts no clicking";
  ASSERT_TRUE(wait_until([&] { return target.button_count() >= 6; })) << "F8 clicks only once";
  ASSERT_TRUE(press_until_settled(0, VK_F9, [&] { return target.button_count(); }, 1s, 1s))
      << "F9 does not stop the clicking";
  const Buttons click = {{"WM_LBUTTONDOWN", xy(spot)}, {"WM_LBUTTONUP", xy(spot)}};
  const Buttons clicks = buttons_of(target);
  EXPECT_TRUE(repeats(clicks, click)) << clicks.size() << " button events, not all left clicks at the spot";

  // The playback: endless until Alt+2.
  set_text(qzr.control("Edit_playt"), "0");
  target.clear();
  ASSERT_TRUE(press_until(kAlt, '1', [&] { return target.button_count() > 0; }, 2s)) << "Alt+1 plays nothing";
  ASSERT_TRUE(wait_until([&] { return target.button_count() >= 8; })) << "Alt+1 plays no two passes";
  // The script's passes click for a few frames, then move for a few: quiet for 2 s is stopped.
  ASSERT_TRUE(press_until_settled(kAlt, '2', [&] { return target.button_count(); }, 1s, 2s))
      << "Alt+2 does not stop the playback";
  const Buttons pass = {{"WM_LBUTTONDOWN", xy(a)},
                        {"WM_LBUTTONUP", xy(a)},
                        {"WM_RBUTTONDOWN", xy(b)},
                        {"WM_RBUTTONUP", xy(b)}};
  const Buttons played = buttons_of(target);
  EXPECT_TRUE(repeats(played, pass)) << played.size() << " button events, not the script's passes";
}

}  // namespace
}  // namespace qzr::e2e
