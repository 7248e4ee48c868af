// The real backend's commands between copies: WM_COPYDATA to a form and its answer, a send
// that gives up, the reply window, and the look at the input desktop that the player takes
// before each frame (the test's desktop takes input, as the headless backend assumes).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/win32/command_link.h"
#include "platform/win32/win32_platform.h"
#include "seam_support.h"

namespace qzr::seam {
namespace {

constexpr uint32_t kTag = 0x63525A51;

class Link : public ::testing::Test {
 protected:
  void SetUp() override {
    discard_pending();
    FormSpec spec;
    spec.window_class = "QzrSeamLinkForm";
    spec.caption = "seam";
    spec.client_w = 200;
    spec.client_h = 100;
    form = platform.ui().create_form(spec);
    form->events.on_copy_data = [this](uint32_t tag, const std::string& bytes) -> intptr_t {
      received.push_back(bytes);
      return tag == kTag ? 0x10000105 : 0;
    };
  }
  uintptr_t window() { return form->native_handle(); }
  // Runs send on another thread, as another process would, while this one handles messages.
  template <typename Send>
  void from_another_thread(Send send) {
    std::atomic<bool> done = false;
    std::thread sender([&] {
      send();
      done = true;
    });
    EXPECT_TRUE(delay_until(platform.clock(), platform.pump(), [&] { return done.load(); }));
    sender.join();
  }

  win32::Win32Platform platform;
  std::unique_ptr<Form> form;
  std::vector<std::string> received;
};

TEST_F(Link, TheFormGetsTheBytesAndTheSenderItsAnswer) {
  const std::string bytes("QZRc\0\x01\xFF tail", 12);
  std::optional<intptr_t> answer, untagged;
  from_another_thread([&] {
    win32::Win32CommandLink link;
    EXPECT_EQ(link.find_window("QzrSeamLinkForm"), window());
    answer = link.send(window(), kTag, bytes, 5000);
    untagged = link.send(window(), kTag + 1, bytes, 5000);
  });
  EXPECT_EQ(answer, intptr_t{0x10000105});
  EXPECT_EQ(untagged, intptr_t{0});
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0], bytes);
}

TEST_F(Link, ASendToACopyThatDoesNotHandleMessagesGivesUp) {
  HANDLE gave_up = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::optional<intptr_t> answer = 1;
  std::thread sender([&] {
    win32::Win32CommandLink link;
    answer = link.send(window(), kTag, "late", 300);
    SetEvent(gave_up);
  });
  // This thread handles nothing until the sender has given up.
  EXPECT_EQ(WaitForSingleObject(gave_up, 15000), WAIT_OBJECT_0);
  sender.join();
  CloseHandle(gave_up);
  EXPECT_EQ(answer, std::nullopt);
  platform.pump().process_messages();
  // Whether the late message is still handled is the system's choice; the receiver must not
  // depend on either, so it drops what comes after the sender's time-out by the send time.
  std::printf("a message whose sender gave up was %s handled afterwards\n", received.empty() ? "not" : "still");
}

TEST_F(Link, TheReplyWindowHoldsTheRunsEnd) {
  win32::Win32CommandLink link;
  std::unique_ptr<ReplyWindow> reply = link.open_reply_window(kTag);
  ASSERT_NE(reply->handle(), 0u);
  const uintptr_t to = reply->handle();
  std::thread sender([to] {
    win32::Win32CommandLink other;
    other.send(to, kTag + 1, "not ours", 5000);
    other.send(to, kTag, "the end", 5000);
  });
  // The watched window is this process's own form: it does not end while the test waits.
  EXPECT_EQ(reply->wait(window()), std::optional<std::string>("the end"));
  sender.join();
  EXPECT_EQ(reply->wait(0), std::nullopt) << "a window that is gone ends the wait at once";
}

TEST(InputDesktop, TheTestsDesktopTakesInput) {
  win32::Win32Desktop desktop;
  EXPECT_FALSE(desktop.input_desktop_locked());
}

}  // namespace
}  // namespace qzr::seam
