#pragma once
// A main window on a fresh headless platform, in a fresh program folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/main_window.h"
#include "app/qzr.h"
#include "platform/headless/headless_platform.h"
#include "temp_folder.h"

namespace qzr::testing {

// A status line nobody looks at, for a test's set-up.
struct UnseenStatus final : ScriptStatusView {
  void show_script_name(const std::string&) override {}
  void show_frame_count(int32_t) override {}
};

class MainWindowTest : public ::testing::Test {
 protected:
  // option.ini and btask.ini are written as the program keeps them: code page 936.
  void put_ini(const std::string& name, const std::string& utf8) {
    folder.put(name, *platform().codec().to_cp936(utf8));
  }

  headless::HeadlessPlatform& platform() {
    if (!platform_) {
      platform_ = std::make_unique<headless::HeadlessPlatform>(folder.path() + "/QZR.exe");
      install_error_report(*platform_);
    }
    return *platform_;
  }

  // Creates and first shows the main window, as the program's start does.
  TForm_mainb& start() {
    window_ = std::make_unique<TForm_mainb>(platform());
    window_->form().show();
    window_->FormShow();
    return *window_;
  }

  TForm_mainb& window() { return *window_; }
  headless::HeadlessControl& control(const std::string& name) {
    headless::HeadlessControl* c = platform().control(name);
    EXPECT_NE(c, nullptr) << name;
    return *c;
  }
  // The current script, chosen without a word on the status line, as a test's set-up.
  void set_current_script(const std::string& name) { window().current_script().make_current(name, unseen_status_); }
  bool press(uint32_t modifiers, int32_t vk) { return platform().press_hotkey(modifiers, vk); }
  size_t box_count() { return platform().boxes().size(); }
  const headless::ShownBox& last_box() { return platform().boxes().back(); }

  void TearDown() override {
    if (platform_) {
      EXPECT_TRUE(platform_->unanswered_questions().empty());
    }
  }

  TempFolder folder;

 private:
  UnseenStatus unseen_status_;
  std::unique_ptr<headless::HeadlessPlatform> platform_;
  std::unique_ptr<TForm_mainb> window_;
};

}  // namespace qzr::testing
