// A recording whose write fails, at each of its writes in turn: the disk fills (the write got
// part of its bytes in, or none) or the system refuses it (once, or for good). What is left is a
// script of the whole frames the disk has room for with their count after them, or, where the
// file could no longer be changed, the file as the failure left it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/qzr.h"
#include "hotkeys/hotkey_ids.h"
#include "platform/headless/headless_platform.h"
#include "platform/hook_libraries.h"
#include "platform/temporary_names.h"
#include "failing_disk.h"
#include "temp_folder.h"

namespace qzr::testing {
namespace {

struct Recorded {
  std::string file;
  std::string panel;  // the frame count panel
  std::vector<std::string> boxes;
  std::string message;  // on the message line
  std::vector<std::string> entries;  // of the program folder
  bool recording_after = true;
  bool hook_installed_after = true;
};

// Ctrl+Q, a pointer that moves, a click within one frame, a key typed over two frames, Ctrl+W
// at 170 ms: nine frames.
Recorded record(FailingDisk& disk) {
  TempFolder folder;
  headless::HeadlessPlatform p(folder.path() + "/QZR.exe");
  install_error_report(p);
  p.use_files(&disk);
  TForm_mainb w(p);
  w.form().show();
  w.FormShow();
  for (int i = 1; i <= 8; ++i) p.at(20.0 * i + 5, [&p, i] { p.set_cursor({100 + 13 * i, 300 - 7 * i}); });
  p.at(45, [&p] { p.library_mouse_event(kMouseLeftDown, {640, 400}); });
  p.at(52, [&p] { p.library_mouse_event(kMouseLeftUp, {641, 401}); });
  p.at(85, [&p] { p.library_key_event(65, 30); });
  p.at(110, [&p] { p.library_key_event(300 + 65, 30); });
  p.at(170, [&p] { p.press_hotkey(kModControl, 'W'); });
  EXPECT_TRUE(p.press_hotkey(kModControl, 'Q'));
  Recorded r;
  r.file = folder.get("jb_rec.ini");
  r.panel = p.control("SB_main")->panel_text(1);
  for (const auto& box : p.boxes()) r.boxes.push_back(box.text);
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    r.entries.push_back(entry.path().filename().string());
  r.message = w.message_line().shown();
  r.recording_after = w.recorder().recording();
  r.hook_installed_after = p.keyboard_hook_installed();
  return r;
}

// The first k frames of a script as the recorder wrote them.
std::string first_frames(const std::string& script, int k) {
  const size_t at = script.find("[" + std::to_string(k) + "]\r\n");
  return script.substr(0, at == std::string::npos ? script.find("[all]\r\n") : at);
}
// The model's closing section, counting k frames.
std::string ending(const std::string& model, int k) {
  std::string end = model.substr(model.find("[all]\r\n"));
  const size_t value = end.find("value=") + 6;
  return end.replace(value, end.find("\r\n", value) - value, std::to_string(k));
}
// Frames whose point is written: the recorder writes x and y of a frame in one write.
int whole_frames(const std::string& text) {
  int n = 0;
  for (size_t at = text.find("\ny="); at != std::string::npos; at = text.find("\ny=", at + 1)) ++n;
  return n;
}

TEST(RecordingWriteFailure, EveryWriteThatFailsLeavesWholeFramesAndTheirCount) {
  FailingDisk never(0, Failure::kRefusedOnce);
  const Recorded model = record(never);
  ASSERT_TRUE(model.boxes.empty());
  ASSERT_EQ(model.message.find("录制已停止"), std::string::npos) << model.message;
  ASSERT_EQ(model.panel, "帧数:9");
  ASSERT_TRUE(model.file.ends_with(ending(model.file, 9))) << model.file;
  ASSERT_FALSE(never.replaced_scratch) << "the recorder's writes are all tail writes";
  const int writes = never.writes;
  ASSERT_GE(writes, 12) << "nine frames, a click's two kp and the key's two, and the frame count";

  for (Failure failure : {Failure::kFullWithPart, Failure::kFullWithNothing, Failure::kRefusedOnce,
                          Failure::kRefusedForGood}) {
    for (int n = 1; n <= writes; ++n) {
      SCOPED_TRACE(std::string(name_of(failure)) + " at write " + std::to_string(n) + " of " + std::to_string(writes));
      FailingDisk disk(n, failure);
      const Recorded r = record(disk);
      EXPECT_EQ(r.boxes, std::vector<std::string>{"脚本出错,请检查后再录制！"});
      EXPECT_FALSE(r.recording_after);
      EXPECT_FALSE(r.hook_installed_after);
      for (const std::string& entry : r.entries) EXPECT_FALSE(is_temporary_name(entry)) << entry;

      const int before = whole_frames(disk.after_failure);
      std::optional<int> kept;
      std::string expected_file;
      switch (failure) {
        case Failure::kRefusedOnce:
          // The next write goes through: every frame written whole stays.
          kept = before;
          expected_file = first_frames(model.file, before) + ending(model.file, before);
          break;
        case Failure::kRefusedForGood:
          // The file could not be cut: it stays as the failure left it, with no count.
          expected_file = disk.after_failure;
          break;
        case Failure::kFullWithPart:
        case Failure::kFullWithNothing:
          // Back from the whole frames until the count fits where the failed write ended.
          for (int k = before; k >= 0 && !kept; --k) {
            if ((first_frames(model.file, k) + ending(model.file, k)).size() <= disk.after_failure.size()) kept = k;
          }
          expected_file = kept ? first_frames(model.file, *kept) + ending(model.file, *kept) : std::string();
          break;
      }
      EXPECT_EQ(r.file, expected_file);
      const std::string why = failure == Failure::kFullWithPart || failure == Failure::kFullWithNothing
                                  ? "磁盘已满"
                                  : std::strerror(EACCES);
      EXPECT_EQ(r.message, why + (kept ? "，录制已停止，已保留 " + std::to_string(*kept) + " 帧"
                                       : std::string("，录制已停止，未能保留已录制的帧")));
      EXPECT_EQ(r.panel, "帧数:" + std::to_string(kept.value_or(0)));
      // Only as many frames go as the count's section needs the room of.
      if (failure != Failure::kRefusedForGood &&
          first_frames(model.file, before).size() > 2 * ending(model.file, before).size())
        EXPECT_GT(kept.value_or(0), 0);
    }
  }
}

}  // namespace
}  // namespace qzr::testing
