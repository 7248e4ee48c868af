// The script library: the save window copies the recording under a name, asking before it
// replaces one; the load window lists the saved scripts and makes one the current script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <windows.h>
#include <commctrl.h>

#include "driver/input.h"
#include "driver/list_view.h"
#include "driver/proven_press.h"
#include "driver/qzr_process.h"
#include "driver/script_file.h"
#include "driver/settle.h"
#include "driver/status_bar.h"
#include "driver/windows_of.h"
#include "platform/win32/wide.h"

namespace qzr::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kOverwriteQuestion = "该文件已存在，是否覆盖原有的文件？";

// Presses a button as a click would; posted, because the button may open a modal window.
void press(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

void set_text(HWND edit, const std::string& text) {
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(win32::widen(text).c_str()));
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Posts a change of the list view's first column width and waits until the list has made it:
// every message posted to the window's thread before it has then been handled.
bool posted_after(HWND list) {
  const auto width = SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0);
  PostMessageW(list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(width + 1, 0));
  const bool done = wait_until([&] { return SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0) == width + 1; });
  SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(width, 0));
  return done;
}

class ScriptLibrary : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(qzr_.wait_ready()); }

  fs::path scratch() const { return fs::path(qzr_.folder()) / L"jb_rec.ini"; }
  fs::path named(const std::string& name) const {
    return fs::path(qzr_.folder()) / L"jb_rec" / (win32::widen(name) + L".ini");
  }

  // Records a few frames and returns their number.
  int record() {
    auto script = [&] {
      auto bytes = read_bytes(scratch().wstring());
      return bytes ? parse_script(*bytes) : ScriptContents{};
    };
    // A recording under way has frames and no frame count yet.
    auto recording = [&](size_t frames) {
      const ScriptContents s = script();
      return !s.frame_count() && s.sections.size() >= frames;
    };
    EXPECT_TRUE(press_until(kCtrl, 'Q', [&] { return recording(1); }, 2s)) << "Ctrl+Q starts no recording";
    EXPECT_TRUE(wait_until([&] { return recording(5); })) << "the recording writes no frames";
    std::optional<int> n;
    EXPECT_TRUE(press_until(kCtrl, 'W', [&] { return (n = script().frame_count()).has_value(); }, 1s))
        << "the recording does not end";
    return n.value_or(-1);
  }

  // Clicks the main window's button and returns the window of that class it opens.
  HWND open(const char* button, const wchar_t* window_class) {
    HWND b = qzr_.control(button);
    if (!b) return nullptr;
    press(b);
    HWND window = nullptr;
    wait_until([&] { return (window = visible_top_level_window(qzr_.pid(), window_class)) != nullptr; });
    return window;
  }

  static bool closed(HWND window) { return !IsWindow(window) || !IsWindowVisible(window); }

  QzrProcess qzr_;
};

TEST_F(ScriptLibrary, SaveCopiesTheRecordingAndAsksBeforeReplacing) {
  const int frames = record();
  ASSERT_GT(frames, 0);
  ASSERT_TRUE(wait_until([&] { return qzr_.panel(1) == "帧数:" + std::to_string(frames); }));
  const auto recording = read_bytes(scratch().wstring());
  ASSERT_TRUE(recording);
  const std::string name = "测试 脚本1";  // through code page 936 and back into a file name

  HWND window = open("SpeedButton2", L"TForm_addjb");
  ASSERT_TRUE(window) << "保存录制 opens no save window";
  EXPECT_EQ(window_text(window), "保存录制");
  HWND edit = find_control(window, "Edit_save");
  HWND save = find_control(window, "sb_save");
  HWND bar = find_control(window, "sbr_save");
  ASSERT_TRUE(edit && save && bar);
  EXPECT_EQ(window_text(edit), "请输入要保存的文件名");
  // Selected as a whole, so that typing replaces it.
  EXPECT_TRUE(wait_until([&] {
    const auto range = static_cast<DWORD>(SendMessageW(edit, EM_GETSEL, 0, 0));
    return LOWORD(range) == 0 && HIWORD(range) == win32::widen("请输入要保存的文件名").size();
  }));
  EXPECT_EQ(window_text(save), "保存");

  // Blanks only: refused in the status bar, the window stays.
  set_text(edit, "   ");
  press(save);
  EXPECT_TRUE(wait_until([&] { return status_panel_text(bar, 0) == "文件名不能为空!"; }))
      << status_panel_text(bar, 0);
  EXPECT_FALSE(closed(window));

  set_text(edit, name);
  press(save);
  ASSERT_TRUE(wait_until([&] { return closed(window); })) << status_panel_text(bar, 0);
  // Read through a message to the program's thread: the save has been handled to its end.
  // Saving does not change the current script.
  EXPECT_EQ(qzr_.panel(0), "文件名:jb_rec");
  ASSERT_TRUE(fs::exists(named(name)));
  EXPECT_EQ(read_bytes(named(name).wstring()), recording) << "not a byte copy";

  // The same name again: "否" keeps the file and the window, "是" replaces the file.
  const std::string kept = "[all]\r\nvalue=7\r\n";
  write_file(named(name), kept);
  window = open("SpeedButton2", L"TForm_addjb");
  ASSERT_TRUE(window);
  edit = find_control(window, "Edit_save");
  save = find_control(window, "sb_save");
  set_text(edit, name);
  press(save);
  auto question = qzr_.wait_message_box_with(kOverwriteQuestion);
  ASSERT_TRUE(question) << "no question before replacing";
  EXPECT_EQ(question->caption, "提醒！");
  EXPECT_TRUE(question->has_button(IDYES));
  EXPECT_TRUE(question->has_button(IDNO));
  question->answer(IDNO);
  ASSERT_TRUE(wait_until([&] { return qzr_.message_boxes().empty(); }));
  // Answered by a message sent to the window's thread: it comes once the click that asked has
  // been handled to its end.
  EXPECT_EQ(window_text(edit), name);
  EXPECT_FALSE(closed(window)) << "否 closed the save window";
  EXPECT_EQ(read_bytes(named(name).wstring()), kept) << "否 replaced the file";

  press(save);
  question = qzr_.wait_message_box_with(kOverwriteQuestion);
  ASSERT_TRUE(question) << "no question the second time";
  question->answer(IDYES);
  EXPECT_TRUE(wait_until([&] { return closed(window); })) << "是 leaves the save window open";
  EXPECT_EQ(read_bytes(named(name).wstring()), recording) << "是 did not replace the file";

  // The saved recording is listed, and loading it names it with its frame count.
  window = open("SpeedButton3", L"TForm_readjb");
  ASSERT_TRUE(window);
  HWND list = find_control(window, "listview_homa");
  ASSERT_TRUE(list);
  const ListRows rows = list_view_rows(list, 2);
  ASSERT_EQ(rows, (ListRows{{"1", name}}));
  ASSERT_TRUE(select_list_row(list, 0));
  press(find_control(window, "sb_save"));
  ASSERT_TRUE(wait_until([&] { return closed(window); })) << "读取 leaves the window open";
  EXPECT_TRUE(wait_until([&] { return qzr_.panel(0) == "文件名:" + name; })) << qzr_.panel(0);
  EXPECT_EQ(qzr_.panel(1), "帧数:" + std::to_string(frames));
}

TEST_F(ScriptLibrary, LoadListsTheScriptsAndMakesTheChosenOneCurrent) {
  // Only names that end in exactly ".ini" are scripts; a folder that does counts as well.
  const fs::path folder = fs::path(qzr_.folder()) / L"jb_rec";
  fs::create_directories(folder / L"folder.ini");
  write_file(folder / L"other.ini", "[all]\r\nvalue=120\r\n");
  write_file(folder / L"upper.INI", "[all]\r\nvalue=1\r\n");
  write_file(folder / L"notes.txt", "");
  write_file(named("脚本"), "[0]\r\nx=1\r\ny=1\r\n[all]\r\nvalue=1\r\n");

  HWND window = open("SpeedButton3", L"TForm_readjb");
  ASSERT_TRUE(window) << "读取录制 opens no load window";
  EXPECT_EQ(window_text(window), "读取录制");
  HWND list = find_control(window, "listview_homa");
  HWND load = find_control(window, "sb_save");
  ASSERT_TRUE(list && load);
  EXPECT_EQ(window_text(load), "读取");

  const ListRows rows = list_view_rows(list, 2);
  std::vector<std::string> names;
  for (size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 2u);
    EXPECT_EQ(rows[i][0], std::to_string(i + 1)) << "ordinal of " << rows[i][1];
    names.push_back(rows[i][1]);
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"folder", "other", "脚本"}));
  auto row_of = [&](const std::string& name) {
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i][1] == name) return static_cast<int>(i);
    return -1;
  };

  // Nothing selected: 读取 does nothing. Handled in order behind the click, a posted change of
  // the list's column width shows when the click has been dealt with.
  ASSERT_EQ(selected_list_row(list), -1);
  press(load);
  ASSERT_TRUE(posted_after(list)) << "the load window handles nothing";
  EXPECT_FALSE(closed(window)) << "读取 without a row closed the window";
  EXPECT_EQ(qzr_.panel(0), "文件名:");

  ASSERT_TRUE(select_list_row(list, row_of("other")));
  ASSERT_EQ(selected_list_row(list), row_of("other"));
  press(load);
  ASSERT_TRUE(wait_until([&] { return closed(window); })) << "读取 leaves the window open";
  EXPECT_TRUE(wait_until([&] { return qzr_.panel(0) == "文件名:other"; })) << qzr_.panel(0);
  EXPECT_EQ(qzr_.panel(1), "帧数:120");

  // A double click on a row loads it too. Under Wine a click right after the pointer arrives
  // is now and then lost; a lost one loads nothing, so the double click is repeated, and each
  // repeat is printed for the stress run's list of retries.
  window = open("SpeedButton3", L"TForm_readjb");
  ASSERT_TRUE(window);
  list = find_control(window, "listview_homa");
  const int row = row_of("脚本");
  ASSERT_TRUE(select_list_row(list, row));
  auto r = list_row_rect(list, row);
  ASSERT_TRUE(r);
  for (int attempt = 1; attempt <= 3 && !closed(window); ++attempt) {
    if (attempt > 1)
      std::fprintf(stderr, "attempt %d: the double click on the row loaded nothing in 2 s; placing again\n", attempt - 1);
    place_pointer({(r->left + r->right) / 2, (r->top + r->bottom) / 2});
    left_double_click();
    wait_until([&] { return closed(window); }, 2s);
  }
  ASSERT_TRUE(closed(window)) << "a double click on the row does not load it";
  EXPECT_TRUE(wait_until([&] { return qzr_.panel(0) == "文件名:脚本"; })) << qzr_.panel(0);
  EXPECT_EQ(qzr_.panel(1), "帧数:1");
}

}  // namespace
}  // namespace qzr::e2e
