// The band below the tabs on the real controls: "空闲" at the start in the place of the empty
// message line, what runs while a recording or a click run goes on, changing no more often than
// about every quarter second, and "空闲" again once it has ended.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "driver/cp936.h"
#include "driver/input.h"
#include "driver/proven_press.h"
#include "driver/qzr_process.h"
#include "driver/settle.h"
#include "driver/target_window.h"
#include "driver/wait_until.h"
#include "driver/windows_of.h"
#include "platform/win32/wide.h"

namespace qzr::e2e {
namespace {

using namespace std::chrono_literals;

const char kOptions[] =
    "[start]\r\nZ=SHIFT\r\nD=F2\r\n[stop]\r\nZ=CTRL\r\nD=B\r\n[ma]\r\na=F9\r\n[mo]\r\na=F10\r\n";

// Words as they were first seen: they changed after the start of the look before (`after`) and
// before the end of the look that saw them (`by`).
struct Seen {
  DWORD after;
  DWORD by;
  std::string words;
};

// The band's words looked at every few milliseconds for `how_long`: each change as it was seen.
std::vector<Seen> watch(HWND band, std::chrono::milliseconds how_long) {
  std::vector<Seen> seen;
  const DWORD end = GetTickCount() + static_cast<DWORD>(how_long.count());
  DWORD previous_look = GetTickCount();
  while (static_cast<LONG>(end - GetTickCount()) > 0) {
    const DWORD look = GetTickCount();
    const std::string words = window_text(band);
    if (seen.empty() || seen.back().words != words) seen.push_back({previous_look, GetTickCount(), words});
    previous_look = look;
    Sleep(5);
  }
  return seen;
}

// The number after the head of words such as "录制中 12 帧"; -1 for other words.
long number_after(const std::string& words, const std::string& head, const std::string& tail) {
  if (!words.starts_with(head) || !words.ends_with(tail)) return -1;
  return std::stol(words.substr(head.size(), words.size() - head.size() - tail.size()));
}

// Counts that go up, and changes no closer than the band's quarter second: the most time that
// can have passed between two changes, however late the looks came on a loaded machine, is never
// below it (loosely: 200 ms).
void expect_counting(const std::vector<Seen>& seen, const std::string& head, const std::string& tail) {
  ASSERT_GE(seen.size(), 3u) << "the band did not move";
  long previous = -1;
  for (size_t i = 0; i < seen.size(); ++i) {
    const long n = number_after(seen[i].words, head, tail);
    EXPECT_GT(n, previous) << seen[i].words;
    previous = n;
    if (i > 0) EXPECT_GE(seen[i].by - seen[i - 1].after, 200u) << seen[i].words;
  }
}

class ActivityBand : public testing::Test {
 protected:
  void SetUp() override {
    qzr_.emplace(std::vector<ProgramFile>{{"option.ini", to_cp936(kOptions)}});
    ASSERT_TRUE(qzr_->wait_ready()) << qzr_->state();
    band_ = qzr_->control("Label_running");
    ASSERT_TRUE(band_);
    ASSERT_TRUE(place_pointer(target_.point(120, 90)));
  }
  std::string band() { return window_text(band_); }

  TargetWindow target_;
  std::optional<QzrProcess> qzr_;
  HWND band_ = nullptr;
};

TEST_F(ActivityBand, IdleAtTheStartInThePlaceOfTheEmptyMessageLine) {
  EXPECT_EQ(band(), "空闲");
  EXPECT_TRUE(IsWindowVisible(band_));
  HWND line = qzr_->control("Label_message");
  ASSERT_TRUE(line);
  EXPECT_FALSE(IsWindowVisible(line));
}

TEST_F(ActivityBand, ARecordingCountsItsFramesThenIdle) {
  ASSERT_TRUE(press_until(kCtrl, 'Q', [&] { return band().starts_with("录制中 "); }, 2s));
  expect_counting(watch(band_, 1500ms), "录制中 ", " 帧");
  EXPECT_TRUE(press_until(kCtrl, 'W', [&] { return band() == "空闲"; }, 2s)) << band();
}

TEST_F(ActivityBand, AClickRunCountsItsClicksThenIdle) {
  HWND interval = qzr_->control("E_delay");
  ASSERT_TRUE(interval);
  SendMessageW(interval, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"20"));
  ASSERT_TRUE(press_until(0, VK_F9, [&] { return band().starts_with("连点中 "); }, 2s));
  expect_counting(watch(band_, 1500ms), "连点中 ", " 次");
  EXPECT_TRUE(press_until(0, VK_F10, [&] { return band() == "空闲"; }, 2s)) << band();
}

}  // namespace
}  // namespace qzr::e2e
