// QZR run from a small file system of its own that a filler file has all but filled: a
// recording that fills the disk keeps its whole frames with their count and plays, and a save
// that finds no room leaves the old script and no temporary file, and says why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "driver/cp936.h"
#include "driver/input.h"
#include "driver/proven_press.h"
#include "driver/qzr_process.h"
#include "driver/script_file.h"
#include "driver/settle.h"
#include "driver/small_disk.h"
#include "driver/status_bar.h"
#include "driver/windows_of.h"
#include "platform/win32/wide.h"

namespace qzr::e2e {
namespace {

namespace fs = std::filesystem;

const char kHotkeys[] = "[start]\r\nZ=SHIFT\r\nD=F2\r\n[stop]\r\nZ=CTRL\r\nD=B\r\n";
const std::string kRecordFailed = "脚本出错,请检查后再录制！";

#define REQUIRE_SMALL_DISK(disk)                                                                   \
  const std::optional<std::wstring> disk = small_disk();                                          \
  if (!disk) GTEST_SKIP() << "no small file system for this run: tools/with-wine.sh mounts one "  \
                             "(a tmpfs) where mounting is allowed, and could not here"

// The frames of a script as the recorder writes them: sections "0" to "N-1" in order, each with
// x and y, then "all".
struct WholeFrames {
  int frames = 0;
  bool in_order = true;
};
WholeFrames whole_frames(const ScriptContents& script) {
  WholeFrames out;
  for (const auto& s : script.sections) {
    if (s.name == "all") break;
    out.in_order = out.in_order && s.name == std::to_string(out.frames) && s.integer("x") && s.integer("y");
    ++out.frames;
  }
  return out;
}

TEST(FullDisk, ARecordingThatFillsTheDiskKeepsItsWholeFramesWithTheirCountAndPlays) {
  REQUIRE_SMALL_DISK(disk);
  const POINT recorded{300, 200};
  put_pointer(recorded);
  QzrProcess qzr({{"option.ini", to_cp936(kHotkeys)}}, *disk);
  ASSERT_TRUE(qzr.wait_ready()) << qzr.state();
  // Room for a few hundred frames: the recording fills it within seconds.
  Filler filler(*disk, 8 * 1024);
  ASSERT_TRUE(filler.ok()) << free_bytes(*disk) << " bytes free after the filler";
  const std::wstring scratch = qzr.folder() + L"\\jb_rec.ini";
  auto script = [&] {
    auto bytes = read_bytes(scratch);
    return bytes ? parse_script(*bytes) : ScriptContents{};
  };
  ASSERT_TRUE(press_until(kCtrl, 'Q', [&] { return !script().frame_count() && !script().sections.empty(); }, 2s))
      << "Ctrl+Q starts no recording; " << qzr.state();

  auto box = qzr.wait_message_box_with(kRecordFailed, 120s);
  ASSERT_TRUE(box) << "the full disk did not end the recording; " << free_bytes(*disk) << " bytes free; "
                   << qzr.state();
  EXPECT_EQ(box->caption, "提醒！");
  box->answer(IDOK);
  ASSERT_TRUE(wait_until([&] { return qzr.message_boxes().empty(); })) << qzr.state();
  ASSERT_TRUE(qzr.alive());

  const ScriptContents kept = script();
  const WholeFrames frames = whole_frames(kept);
  ASSERT_TRUE(kept.frame_count()) << "no frame count: " << read_bytes(scratch).value_or("(unreadable)").substr(0, 200);
  EXPECT_GT(*kept.frame_count(), 0);
  EXPECT_EQ(*kept.frame_count(), frames.frames);
  EXPECT_TRUE(frames.in_order);
  EXPECT_EQ(kept.sections.back().name, "all");
  EXPECT_TRUE(kept.crlf_only);
  EXPECT_EQ(qzr.panel(1), "帧数:" + std::to_string(frames.frames));
  EXPECT_EQ(qzr.text("Label_message"), "磁盘已满，录制已停止，已保留 " + std::to_string(frames.frames) + " 帧");

  // It plays: the pointer goes back to the recorded point, and the program stays up.
  const POINT away{900, 600};
  put_pointer(away);
  ASSERT_TRUE(pointer_rests_at(away));
  EXPECT_TRUE(press_until(kShift, VK_F2, [&] { return pointer_rests_at(recorded); }, 2s))
      << "the recording does not play; " << qzr.state();
  EXPECT_TRUE(qzr.message_boxes().empty()) << qzr.state();
}

TEST(FullDisk, ASaveWithoutRoomLeavesTheOldScriptAndNoTemporaryAndSaysSo) {
  REQUIRE_SMALL_DISK(disk);
  std::vector<ScriptFrame> long_recording;
  for (int i = 0; i < 600; ++i) long_recording.push_back({i, i, ""});
  QzrProcess qzr({{"option.ini", to_cp936(kHotkeys)}, {"jb_rec.ini", script_text(long_recording)}}, *disk);
  ASSERT_TRUE(qzr.wait_ready()) << qzr.state();
  const fs::path folder = fs::path(qzr.folder()) / L"jb_rec";
  fs::create_directories(folder);
  const std::string old_script = script_text({{1, 1, ""}});
  std::ofstream(folder / L"a.ini", std::ios::binary) << old_script;
  Filler filler(*disk, 4 * 1024);
  ASSERT_TRUE(filler.ok()) << free_bytes(*disk) << " bytes free after the filler";

  HWND button = qzr.control("SpeedButton2");
  ASSERT_TRUE(button);
  PostMessageW(button, BM_CLICK, 0, 0);
  HWND window = nullptr;
  ASSERT_TRUE(wait_until([&] { return (window = visible_top_level_window(qzr.pid(), L"TForm_addjb")) != nullptr; }))
      << qzr.state();
  HWND edit = find_control(window, "Edit_save");
  HWND save = find_control(window, "sb_save");
  HWND bar = find_control(window, "sbr_save");
  ASSERT_TRUE(edit && save && bar);
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"a"));
  PostMessageW(save, BM_CLICK, 0, 0);
  auto question = qzr.wait_message_box_with("该文件已存在，是否覆盖原有的文件？");
  ASSERT_TRUE(question) << qzr.state();
  question->answer(IDYES);
  EXPECT_TRUE(wait_until([&] { return status_panel_text(bar, 0) == "磁盘已满,保存失败!"; }))
      << status_panel_text(bar, 0);
  EXPECT_EQ(read_bytes((folder / L"a.ini").wstring()), old_script);
  std::vector<std::string> entries;
  for (const auto& entry : fs::directory_iterator(folder)) entries.push_back(win32::narrow(entry.path().filename().wstring()));
  EXPECT_EQ(entries, std::vector<std::string>{"a.ini"}) << "a temporary file stayed";
  EXPECT_TRUE(IsWindowVisible(window)) << "the save window closed as if it had saved";
}

}  // namespace
}  // namespace qzr::e2e
