// Hostile files beside the program: garbage, huge files, absurd numbers, names that are paths or
// devices, a read-only settings file, a folder where a script should be. With each, the program
// starts, keeps answering, says so where the user must act, and leaves the files as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "driver/combo_box.h"
#include "driver/cp936.h"
#include "driver/handled.h"
#include "driver/input.h"
#include "driver/list_box.h"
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

const std::string kHotkeys =
    "[start]\r\nZ=SHIFT\r\nD=F2\r\n[stop]\r\nZ=CTRL\r\nD=B\r\n[ma]\r\na=F9\r\n[mo]\r\na=F10\r\n";
const char kPlayLabel[] = "开始播放SHIFT+F2";
constexpr POINT kParked{1100, 700};
constexpr POINT kCorner{0, 0};  // where a frame without a point goes

// Bytes of every value, heavy in what the parser looks at: brackets, '=', ';', line ends, NUL.
std::string garbage(unsigned seed, size_t size) {
  std::mt19937 random(seed);
  const std::string special = "[]=;\r\n\0 \t\"'";
  std::string bytes;
  for (size_t i = 0; i < size; ++i) {
    const unsigned r = random();
    bytes += (r & 3) == 0 ? special[(r >> 2) % special.size()] : static_cast<char>(r >> 8);
  }
  return bytes;
}

std::string huge_options() {
  std::string t = "[notes]\r\n";
  t.reserve(21'000'000);
  for (int i = 0; t.size() < 20'000'000; ++i) t += "line" + std::to_string(i) + "=a note the user keeps here\r\n";
  return t + kHotkeys;
}

// What one case does with the running program; it checks what the program must show.
class Program {
 public:
  explicit Program(QzrProcess& qzr) : qzr(qzr) {}
  QzrProcess& qzr;

  fs::path path(const std::wstring& name) const { return fs::path(qzr.folder()) / name; }

  HWND open(const char* button, const wchar_t* window_class) {
    HWND b = qzr.control(button);
    EXPECT_TRUE(b) << "no button " << button;
    if (!b) return nullptr;
    PostMessageW(b, BM_CLICK, 0, 0);
    HWND window = nullptr;
    EXPECT_TRUE(wait_until([&] { return (window = visible_top_level_window(qzr.pid(), window_class)) != nullptr; }))
        << qzr.state();
    // What the show handler fills in is there once a posted marker is handled.
    EXPECT_TRUE(posts_handled(qzr)) << qzr.state();
    return window;
  }
  void press(HWND window, const char* button) {
    HWND b = find_control(window, button);
    ASSERT_TRUE(b) << "no button " << button;
    PostMessageW(b, BM_CLICK, 0, 0);
  }
  void close(HWND window, const char* exit_button) {
    ASSERT_NO_FATAL_FAILURE(press(window, exit_button));
    ASSERT_TRUE(wait_until([&] { return !IsWindow(window) || !IsWindowVisible(window); })) << qzr.state();
    ASSERT_TRUE(posts_handled(qzr)) << qzr.state();
  }
  // Types a name into the save window, presses "保存" (and answers "是" to the question about
  // an existing file when `replace`), and expects the status text `expected_status`.
  void save_as(const std::string& name, const std::string& expected_status, bool replace = false) {
    HWND window = open("SpeedButton2", L"TForm_addjb");
    ASSERT_TRUE(window);
    SendMessageW(find_control(window, "Edit_save"), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(win32::widen(name).c_str()));
    ASSERT_NO_FATAL_FAILURE(press(window, "sb_save"));
    if (replace) {
      auto question = qzr.wait_message_box_with("该文件已存在，是否覆盖原有的文件？");
      ASSERT_TRUE(question) << qzr.state();
      question->answer(IDYES);
    }
    HWND bar = find_control(window, "sbr_save");
    EXPECT_TRUE(wait_until([&] { return status_panel_text(bar, 0) == expected_status; }))
        << name << ": " << status_panel_text(bar, 0) << "; " << qzr.state();
    ASSERT_NO_FATAL_FAILURE(close(window, "sb_exit"));
  }
};

bool pointer_at(POINT at) {
  POINT p;
  return GetCursorPos(&p) && p.x == at.x && p.y == at.y;
}

bool pointer_goes_to(POINT at, std::chrono::milliseconds timeout = 20s) {
  return wait_until([&] { return pointer_at(at); }, timeout);
}

// The bounds a delivered press shows its effect in.
constexpr auto kStartBound = 2s;
constexpr auto kStopBound = 1s;

// The playback key, taken once the pointer comes to `at`.
bool play_to(POINT at) {
  return press_until(kShift, VK_F2, [&] { return pointer_at(at); }, kStartBound);
}

// A playback is going on: the pointer put aside is taken back to the frames' point.
// Not place_pointer: the playback does not let the pointer rest.
bool still_playing() {
  put_pointer(kParked);
  return pointer_goes_to(kCorner, 10s);
}

struct BadInput {
  const char* name;
  std::vector<ProgramFile> files;
  void (*act)(Program&);
  std::vector<std::string> unchanged;  // files that must keep their bytes
};

const std::vector<BadInput>& cases() {
  static const std::vector<BadInput> table = {
      {"GarbageSettings",
       {{"option.ini", garbage(1, 64 * 1024)}},
       [](Program& r) {
         HWND window = r.open("SpeedButton7", L"TForm_hkset");
         ASSERT_TRUE(window);
         ASSERT_NO_FATAL_FAILURE(r.close(window, "SpeedButton1"));
       },
       {"option.ini"}},
      {"GarbageTasks",
       {{"btask.ini", garbage(2, 64 * 1024)}},
       [](Program& r) {
         HWND list = r.qzr.control("ListBox_task");
         ASSERT_TRUE(list);
         list_box_items(list);
         HWND window = r.open("sbu_task", L"TForm_task");
         ASSERT_TRUE(window);
         ASSERT_NO_FATAL_FAILURE(r.close(window, "sbu_taskexit"));
       },
       {"btask.ini"}},
      // Garbage holds no frame of the three that [all] promises: each goes to the corner.
      {"GarbageScript",
       {{"option.ini", to_cp936(kHotkeys)}, {"jb_rec.ini", garbage(3, 64 * 1024) + "\r\n[all]\r\nvalue=3\r\n"}},
       [](Program&) {
         ASSERT_TRUE(place_pointer(kParked));
         EXPECT_TRUE(play_to(kCorner)) << "the script does not play";
       },
       {"jb_rec.ini"}},
      {"TwentyMegabyteSettings",
       {{"option.ini", huge_options()}},
       [](Program& r) { EXPECT_EQ(r.qzr.text("Label_hot1"), kPlayLabel) << "the hotkeys at its end are not read"; },
       {"option.ini"}},
      {"MegabyteLineWithoutLineEnd",
       {{"option.ini", to_cp936(kHotkeys) + "[x]\r\nk=" + std::string(1 << 20, 'a')}},
       [](Program& r) { EXPECT_EQ(r.qzr.text("Label_hot1"), kPlayLabel); },
       {"option.ini"}},
      {"HugeAndNegativeNumbers",
       {{"option.ini", to_cp936(kHotkeys) + "[autotask]\r\nx=99999999999999999999\r\n"},
        {"jb_rec.ini", "[0]\r\nx=-99999999999\r\ny=4294967296\r\n[1]\r\nx=0\r\ny=-1\r\n[all]\r\nvalue=-5\r\n"}},
       [](Program& r) {
         EXPECT_EQ(r.qzr.panel(2), "任务:未启");
         // A negative frame count plays nothing: the pointer stays where it was put, for longer
         // than a playback takes to start.
         ASSERT_TRUE(place_pointer(kParked));
         ASSERT_TRUE(press_delivered(kShift, VK_F2));
         EXPECT_TRUE(holds_for([] { return pointer_at(kParked); }, kStartBound + 1s)) << "the script played";
       },
       {"option.ini", "jb_rec.ini"}},
      {"ColourOfTwentyDigits",
       {{"option.ini", to_cp936(kHotkeys) + "[autotask]\r\nx=1\r\n"},
        {"btask.ini", "[a]\r\nx=-1\r\ny=-1\r\nc=12345678901234567890\r\nt=0\r\n"}},
       [](Program& r) {
         EXPECT_EQ(r.qzr.panel(2), "任务:已启");
         EXPECT_EQ(list_box_items(r.qzr.control("ListBox_task")), std::vector<std::string>{"a"});
       },
       {"option.ini", "btask.ini"}},
      // A point off the screen reads FFFFFFFF, so the task plays at every tick: the scratch
      // recording (its frame goes to the corner), never x.ini two folders up.
      {"TaskNamedAfterAPath",
       {{"option.ini", to_cp936(kHotkeys) + "[autotask]\r\nx=1\r\n"},
        {"btask.ini", "[..\\..\\x]\r\nx=-1\r\ny=-1\r\nc=FFFFFFFF\r\nt=0\r\n"},
        {"jb_rec.ini", "[0]\r\nx=0\r\ny=0\r\n[all]\r\nvalue=1\r\n"}},
       [](Program& r) {
         const fs::path outside = r.path(L"..\\x.ini");
         {
           std::ofstream out(outside, std::ios::binary);
           out << "[0]\r\nx=" << kParked.x + 50 << "\r\ny=" << kParked.y << "\r\n[all]\r\nvalue=1\r\n";
         }
         ASSERT_TRUE(place_pointer(kParked));
         EXPECT_TRUE(pointer_goes_to(kCorner)) << "the task did not play the scratch recording";
         EXPECT_TRUE(press_until(kAlt, 'F', [&] { return r.qzr.panel(2) == "任务:未启"; }, kStopBound));
         fs::remove(outside);
       },
       {"btask.ini", "jb_rec.ini"}},
      {"BillionFramesWithThree",
       {{"option.ini", to_cp936(kHotkeys)},
        {"jb_rec.ini", "[0]\r\nx=5\r\ny=5\r\n[1]\r\nx=6\r\ny=6\r\n[2]\r\nx=7\r\ny=7\r\n[all]\r\nvalue=1000000000\r\n"}},
       [](Program& r) {
         ASSERT_TRUE(place_pointer(kParked));
         ASSERT_TRUE(play_to(kCorner)) << "the frames after the third do not play";
         // Playing, the window answers and its posted input is handled.
         EXPECT_TRUE(posts_handled(r.qzr)) << r.qzr.state();
         EXPECT_TRUE(still_playing());
         // Stopped: the pointer put aside stays there. Put aside again whenever a frame took it
         // back, it must rest for half a second from within the stop's bound on. Each time it
         // was found elsewhere is kept, to say on a failure when and where it was.
         std::vector<std::pair<DWORD, POINT>> put_back;
         const auto put_aside = [&] {
           POINT at{};
           if (GetCursorPos(&at) && (at.x != kParked.x || at.y != kParked.y)) {
             put_back.emplace_back(GetTickCount(), at);
             put_pointer(kParked);
           }
           return put_back.size();
         };
         PressProof stop;
         const bool rested = press_until_settled(kCtrl, 'B', put_aside, kStopBound, 500ms, &stop);
         std::string seen;
         for (size_t i = put_back.size() > 5 ? put_back.size() - 5 : 0; i < put_back.size(); ++i)
           seen += " " + std::to_string(static_cast<long>(put_back[i].first - stop.delivered_at)) + " ms: (" +
                   std::to_string(put_back[i].second.x) + "," + std::to_string(put_back[i].second.y) + ")";
         ASSERT_TRUE(rested) << "the stop key does not end the playback; the pointer was found away from where it "
                                "was put " << put_back.size() << " times, the last after the stop arrived:" << seen;
         EXPECT_TRUE(holds_for([] { return pointer_at(kParked); }, 2s))
             << "the stop key does not end the playback";
       },
       {"jb_rec.ini"}},
      {"FolderNamedLikeAScript",
       {{"jb_rec.ini", "[0]\r\nx=1\r\ny=1\r\n[all]\r\nvalue=1\r\n"}},
       [](Program& r) {
         fs::create_directories(r.path(L"jb_rec\\x.ini"));
         {
           std::ofstream out(r.path(L"jb_rec\\a.ini"), std::ios::binary);
           out << "[all]\r\nvalue=0\r\n";
         }
         HWND window = r.open("SpeedButton3", L"TForm_readjb");
         ASSERT_TRUE(window);
         // Listed as a script, as a directory of that name always was; loaded, it has no frames.
         HWND list = find_control(window, "listview_homa");
         const ListRows rows = list_view_rows(list, 2);
         std::vector<std::string> names;
         for (const auto& row : rows) names.push_back(row[1]);
         std::sort(names.begin(), names.end());
         ASSERT_EQ(names, (std::vector<std::string>{"a", "x"}));
         const int x_row = rows[0][1] == "x" ? 0 : 1;
         ASSERT_TRUE(select_list_row(list, x_row));
         ASSERT_NO_FATAL_FAILURE(r.press(window, "sb_save"));
         ASSERT_TRUE(wait_until([&] { return !IsWindow(window) || !IsWindowVisible(window); })) << r.qzr.state();
         ASSERT_TRUE(posts_handled(r.qzr));
         EXPECT_EQ(r.qzr.panel(0), "文件名:x");
         EXPECT_EQ(r.qzr.panel(1), "帧数:0");
         // Saving over it cannot write a file there: said so, and the folder stays.
         ASSERT_NO_FATAL_FAILURE(r.save_as("x", "无法写入该文件,保存失败!", true));
         EXPECT_TRUE(fs::is_directory(r.path(L"jb_rec\\x.ini")));
       },
       {"jb_rec.ini"}},
      {"ReservedDeviceNames",
       {{"jb_rec.ini", "[0]\r\nx=1\r\ny=1\r\n[all]\r\nvalue=1\r\n"}},
       [](Program& r) {
         for (const char* name : {"CON", "com\xC2\xB9", "LPT\xC2\xB9", "Nul.txt"}) {
           SCOPED_TRACE(name);
           ASSERT_NO_FATAL_FAILURE(r.save_as(name, "文件名不能使用系统保留的名称!"));
         }
         EXPECT_TRUE(!fs::exists(r.path(L"jb_rec")) || fs::is_empty(r.path(L"jb_rec")))
             << "a file was saved under a device name";
       },
       {"jb_rec.ini"}},
      {"ReadOnlySettings",
       {{"option.ini", to_cp936(kHotkeys)}},
       [](Program& r) {
         const std::wstring file = r.path(L"option.ini").wstring();
         ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
         HWND window = r.open("SpeedButton7", L"TForm_hkset");
         ASSERT_TRUE(window);
         // Every key new, so that a save that stored some of them would show.
         const std::pair<const char*, const char*> choices[] = {{"cb_ma", "F7"},        {"cb_mo", "F8"},
                                                                {"ComboBox_sta", "ALT"}, {"ComboBox_a", "P"},
                                                                {"ComboBox_sto", "ALT"}, {"ComboBox_o", "O"}};
         for (const auto& [list, item] : choices)
           ASSERT_TRUE(select_combo_item(find_control(window, list), item)) << list;
         ASSERT_NO_FATAL_FAILURE(r.press(window, "SpeedButton_open"));
         auto box = r.qzr.wait_message_box();
         ASSERT_TRUE(box) << "a refused write is not reported; " << r.qzr.state();
         EXPECT_EQ(box->text.rfind("Unable to write to ", 0), 0u) << box->text;
         EXPECT_NE(box->text.find("option.ini"), std::string::npos) << box->text;
         box->answer(IDOK);
         ASSERT_TRUE(wait_until([&] { return r.qzr.message_boxes().empty(); }));
         ASSERT_TRUE(posts_handled(r.qzr)) << r.qzr.state();
         EXPECT_TRUE(IsWindowVisible(window)) << "the window closed after a refused save";
         EXPECT_TRUE(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_READONLY) << "lost its read-only attribute";
         ASSERT_NO_FATAL_FAILURE(r.close(window, "SpeedButton1"));
         // Still on the stored keys, and no temporary file of the refused replace is left.
         EXPECT_EQ(r.qzr.text("Label9"), "F9");
         EXPECT_EQ(r.qzr.text("Label_hot1"), kPlayLabel);
         EXPECT_FALSE(hotkey_free(kShift, VK_F2)) << "the stored playback key was released";
         for (const auto& entry : fs::directory_iterator(r.path(L"")))
           EXPECT_EQ(entry.path().filename().wstring().find(L".~qzr"), std::wstring::npos) << entry.path().string();
         SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
       },
       {"option.ini"}},
      {"MissingScriptFolder",
       {{"jb_rec.ini", "[0]\r\nx=1\r\ny=1\r\n[all]\r\nvalue=1\r\n"}},
       [](Program& r) {
         ASSERT_FALSE(fs::exists(r.path(L"jb_rec")));
         HWND window = r.open("SpeedButton3", L"TForm_readjb");
         ASSERT_TRUE(window);
         EXPECT_TRUE(list_view_rows(find_control(window, "listview_homa"), 2).empty());
         ASSERT_NO_FATAL_FAILURE(r.close(window, "sb_exit"));
         // A save makes the folder.
         window = r.open("SpeedButton2", L"TForm_addjb");
         ASSERT_TRUE(window);
         SendMessageW(find_control(window, "Edit_save"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"a"));
         ASSERT_NO_FATAL_FAILURE(r.press(window, "sb_save"));
         EXPECT_TRUE(wait_until([&] { return !IsWindow(window) || !IsWindowVisible(window); })) << r.qzr.state();
         EXPECT_EQ(read_bytes(r.path(L"jb_rec\\a.ini").wstring()), read_bytes(r.path(L"jb_rec.ini").wstring()));
       },
       {"jb_rec.ini"}},
  };
  return table;
}

class BadInputs : public testing::TestWithParam<BadInput> {};

// The main window answers a sent message and handles a posted one.
void expect_responsive(QzrProcess& qzr) {
  HWND window = qzr.main_window();
  ASSERT_TRUE(window) << qzr.state();
  DWORD_PTR result = 0;
  EXPECT_TRUE(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 20000, &result))
      << "the main window does not answer; " << qzr.state();
  EXPECT_TRUE(posts_handled(qzr, 20s)) << qzr.state();
}

TEST_P(BadInputs, StartsAnswersAndLeavesTheFilesAsTheyWere) {
  const BadInput& c = GetParam();
  QzrProcess qzr(c.files);
  ASSERT_TRUE(wait_until([&] { return qzr.wait_ready(); }, 60s)) << qzr.state();
  EXPECT_TRUE(qzr.message_boxes().empty()) << qzr.state();
  ASSERT_NO_FATAL_FAILURE(expect_responsive(qzr));
  Program program(qzr);
  c.act(program);
  ASSERT_NO_FATAL_FAILURE(expect_responsive(qzr));
  EXPECT_TRUE(qzr.message_boxes().empty()) << qzr.state();
  for (const std::string& name : c.unchanged) {
    const auto given = std::find_if(c.files.begin(), c.files.end(), [&](const ProgramFile& f) { return f.name == name; });
    ASSERT_NE(given, c.files.end()) << name;
    const auto now = read_bytes(qzr.folder() + L"\\" + win32::widen(name));
    EXPECT_TRUE(now && *now == given->bytes) << name << " changed";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, BadInputs, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qzr::e2e
