/*
 * Gives tests a script as a list of frames and writes it either as the scratch recording or as a
 * named script in jb_rec. The hotkey helpers then drive the window through the combinations that
 * SetUp puts in option.ini, and moves() reads what a playback did to the pointer.
 */
#pragma once
// The main window with scripts on disk and the hotkeys of a typical option.ini.
#include <string>
#include <vector>

#include "main_window_fixture.h"
#include "platform/desktop.h"

namespace qzr::testing {

struct Frame {
  int x = 0;
  int y = 0;
  const char* kp = nullptr;
};

class ScriptTest : public MainWindowTest {
 protected:
  void SetUp() override {
    // Starting the window is left to the derived fixture, which can put scripts on disk first.
    put_ini("option.ini",
            "[start]\r\nZ=SHIFT\r\nD=F2\r\n[stop]\r\nZ=SHIFT\r\nD=F3\r\n[ma]\r\na=F9\r\n[mo]\r\na=F10\r\n");
  }

  static std::string script_text(const std::vector<Frame>& frames) {
    std::string text;
    for (size_t i = 0; i < frames.size(); ++i) {
      text += "[" + std::to_string(i) + "]\r\n";
      // A null kp writes no line at all, so {{1, 2}} becomes [0], x=1, y=2, then [all] with
      // value=1.
      if (frames[i].kp) text += std::string("kp=") + frames[i].kp + "\r\n";
      text += "x=" + std::to_string(frames[i].x) + "\r\ny=" + std::to_string(frames[i].y) + "\r\n";
    }
    return text + "[all]\r\nvalue=" + std::to_string(frames.size()) + "\r\n";
  }
  void put_scratch(const std::vector<Frame>& frames) { folder.put("jb_rec.ini", script_text(frames)); }
  void put_named(const std::string& name, const std::vector<Frame>& frames) {
    std::filesystem::create_directories(folder.native("jb_rec"));
    folder.put("jb_rec/" + name + ".ini", script_text(frames));
  }

  bool ctrl_q() { return press(kModControl, 'Q'); }
  bool ctrl_w() { return press(kModControl, 'W'); }
  // 113 and 114 are the virtual-key codes of F2 and F3, the start and stop keys set above.
  bool play_start() { return press(kModShift, 113); }
  bool play_stop() { return press(kModShift, 114); }
  bool alt_t() { return press(kModAlt, 'T'); }
  Playback& playback() { return window().playback(); }
  bool recording() { return window().recorder().recording(); }
  size_t moves() { return platform().pointer_moves().size(); }
};

}  // namespace qzr::testing
