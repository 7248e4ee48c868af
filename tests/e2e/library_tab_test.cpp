// The third tab without a web host: a visible list view of jb_rec's scripts that follows the
// folder, rename, copy and delete with a task following the rename, and chains played by
// "连续播放" as one playback that the stop hotkey ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <windows.h>
#include <commctrl.h>

#include "driver/combo_box.h"
#include "driver/cp936.h"
#include "driver/handled.h"
#include "driver/input.h"
#include "driver/list_view.h"
#include "driver/message_box.h"
#include "driver/private_desktop.h"
#include "driver/proven_press.h"
#include "driver/qzr_process.h"
#include "driver/script_file.h"
#include "driver/settle.h"
#include "driver/shell_link.h"
#include "driver/status_bar.h"
#include "driver/tab_control.h"
#include "driver/target_window.h"
#include "driver/wait_until.h"
#include "driver/windows_of.h"
#include "platform/win32/wide.h"

namespace qzr::e2e {
namespace {

namespace fs = std::filesystem;

// Each test starts the program on prepared files, opens its third tab and works the controls by
// window messages. Results are read back from the list view, the files on disk, the message label
// and, for chains, the button events that reach a target window. LibraryTab does the shared setup,
// and LibraryVerbs and Chains add their own files and helpers. The program runs in another
// process, so the tests wait for a visible effect before they judge what depends on it.
const char kHotkeys[] = "[start]\r\nZ=SHIFT\r\nD=F2\r\n[stop]\r\nZ=CTRL\r\nD=B\r\n";
constexpr int kMoreTab = 2;
constexpr auto kStopBound = 2s;

// Posted, not sent: a click that opens a modal window would hold a sent message until that window
// closes.
void press(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

// Sent, not posted, so the temporary wide string outlives the call that reads it.
void set_text(HWND edit, const std::string& text) {
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(win32::widen(text).c_str()));
}

void write_file(const fs::path& path, const std::string& bytes) {
  // Binary mode keeps each "\r\n" as given; text mode would write "\r\r\n".
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A click (down, then up) at p, and nothing else.
std::string click_script(POINT p) { return script_text({{p.x, p.y, "WM_LBUTTONDOWN"}, {p.x, p.y, "WM_LBUTTONUP"}}); }

// Deleting to the Recycle Bin under Wine moves the file to the trash of XDG_DATA_HOME: the
// program started meanwhile gets a scratch folder there, not the home's.
class ScratchDataHome {
 public:
  ScratchDataHome() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id keeps test processes running side by side out of each other's folder.
    folder_ = fs::path(temp) / (L"qzr-data-" + std::to_wstring(GetCurrentProcessId()));
    fs::create_directories(folder_);
    char unix_path[4096] = {};
    // Wine's own trash code reads a Unix path.
    using ToUnix = char*(CDECL*)(const WCHAR*);
    // The export exists only under Wine; elsewhere to_unix is null and unix_path stays empty.
    auto to_unix = reinterpret_cast<ToUnix>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
    if (char* path = to_unix ? to_unix(folder_.c_str()) : nullptr) {
      lstrcpynA(unix_path, path, sizeof unix_path);
      // Wine allocates the returned path on the process heap, so it is freed here once copied.
      HeapFree(GetProcessHeap(), 0, path);
    }
    SetEnvironmentVariableW(L"XDG_DATA_HOME", win32::widen(unix_path).c_str());
  }
  ~ScratchDataHome() {
    // A null value removes the variable from this process, and the error_code overload keeps a
    // failed removal from throwing out of the destructor.
    SetEnvironmentVariableW(L"XDG_DATA_HOME", nullptr);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

 private:
  fs::path folder_;
};

// Fixture that owns the running program and its list view. SetUp must succeed before the helpers
// are of use, as names, lists and select all read list_, which is null until the third tab is
// open.
class LibraryTab : public testing::Test {
 protected:
  explicit LibraryTab(std::vector<ProgramFile> files = {}) : qzr_(with_hotkeys(std::move(files))) {}
  // Static, because it runs while qzr_ is still being initialised; every fixture thus gets the
  // same start and stop hotkeys.
  static std::vector<ProgramFile> with_hotkeys(std::vector<ProgramFile> files) {
    files.push_back({"option.ini", kHotkeys});
    return files;
  }
  void SetUp() override {
    ASSERT_TRUE(qzr_.wait_ready()) << qzr_.state();
    HWND tabs = qzr_.control("PageControl1");
    ASSERT_TRUE(tabs);
    ASSERT_TRUE(click_tab(tabs, kMoreTab)) << "the third tab does not open";
    // Lets the program work through the tab change before its list view is looked up.
    ASSERT_TRUE(posts_handled(qzr_));
    list_ = qzr_.control("ListView_jb");
    ASSERT_TRUE(list_);
  }
  fs::path named(const std::string& name) const {
    return fs::path(qzr_.folder()) / L"jb_rec" / (win32::widen(name) + L".ini");
  }
  // Sorted here, as the expected names are in lists, so row order is not tested; a duplicate or
  // extra row still makes the two differ.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& row : list_view_rows(list_, 1)) out.push_back(row[0]);
    std::sort(out.begin(), out.end());
    return out;
  }
  bool lists(std::vector<std::string> expected) const {
    std::sort(expected.begin(), expected.end());
    return wait_until([&] { return names() == expected; }, 10s);
  }
  bool select(const std::string& name) {
    // The row index comes from a fresh read, because a rename or copy may have moved the rows
    // since the last one.
    const auto rows = list_view_rows(list_, 1);
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i][0] == name) return select_list_row(list_, static_cast<int>(i));
    return false;
  }
  // Presses the verb and answers the name window that opens with `name`.
  bool name_window(const char* verb, const std::string& name) {
    press(qzr_.control(verb));
    HWND window = nullptr;
    if (!wait_until([&] { return (window = visible_top_level_window(qzr_.pid(), L"TForm_jbname")) != nullptr; }))
      return false;
    set_text(find_control(window, "Edit_name"), name);
    press(find_control(window, "sb_ok"));
    // A form may be destroyed or only hidden on closing, and either counts as closed.
    return wait_until([&] { return !IsWindow(window) || !IsWindowVisible(window); });
  }

  // Must stay declared before qzr_: members are built in this order, so the variable is set when
  // the program starts, and the folder is removed only after qzr_ is destroyed.
  ScratchDataHome data_home_;
  QzrProcess qzr_;
  HWND list_ = nullptr;
};

TEST_F(LibraryTab, AVisibleListOfTheScriptsThatFollowsTheFolder) {
  EXPECT_TRUE(IsWindowVisible(qzr_.control("Label_jbhint"))) << "no jb_rec yet: the hint shows";
  fs::create_directories(fs::path(qzr_.folder()) / L"jb_rec");
  write_file(named("登录流程"), script_text({{1, 1, ""}}));
  write_file(named("work"), script_text({{1, 1, ""}, {2, 2, ""}}));
  ASSERT_TRUE(lists({"登录流程", "work"})) << "the list does not follow the new folder";
  EXPECT_TRUE(IsWindowVisible(list_));
  EXPECT_FALSE(IsWindowVisible(qzr_.control("Label_jbhint")));
  // A wait of its own, since a name may be listed before its count; "work" was written with two
  // frames, hence "2".
  EXPECT_TRUE(wait_until([&] {
    for (const auto& row : list_view_rows(list_, 3))
      if (row[0] == "work") return row[1] == "2" && row[2] == "00:00";
    return false;
  })) << "the frame count does not fill in";
  write_file(named("added"), script_text({{1, 1, ""}}));
  EXPECT_TRUE(lists({"登录流程", "work", "added"})) << "a file added is not listed";
  fs::remove(named("work"));
  EXPECT_TRUE(lists({"登录流程", "added"})) << "a file deleted stays listed";
}

class LibraryVerbs : public LibraryTab {
 protected:
  // Section [a] of btask.ini bears the name of script a, while [other] matches no script and so
  // must come through both rename and delete untouched.
  LibraryVerbs()
      : LibraryTab({{"jb_rec/a.ini", script_text({{1, 1, ""}})},
                    {"jb_rec/b.ini", script_text({{1, 1, ""}})},
                    {"btask.ini", "[a]\r\nx=5\r\ny=6\r\nc=0000FF\r\nt=1\r\nv=3\r\n[other]\r\nx=1\r\n"}}) {}
};

TEST_F(LibraryVerbs, RenameCopyAndDeleteWithTheTaskFollowing) {
  ASSERT_TRUE(lists({"a", "b"}));
  ASSERT_TRUE(select("a"));
  ASSERT_TRUE(name_window("sbu_rename", "登录"));
  EXPECT_TRUE(lists({"登录", "b"}));
  EXPECT_TRUE(fs::exists(named("登录")));
  EXPECT_FALSE(fs::exists(named("a")));
  auto tasks = read_bytes((fs::path(qzr_.folder()) / L"btask.ini").wstring());
  ASSERT_TRUE(tasks);
  // The whole file is compared, so a lost key or a changed order fails too; the new section name
  // is expected in code page 936.
  EXPECT_EQ(*tasks, to_cp936("[登录]\r\nx=5\r\ny=6\r\nc=0000FF\r\nt=1\r\nv=3\r\n[other]\r\nx=1\r\n"));

  ASSERT_TRUE(select("b"));
  ASSERT_TRUE(name_window("sbu_copy", "b2"));
  EXPECT_TRUE(lists({"登录", "b", "b2"}));

  ASSERT_TRUE(select("登录"));
  press(qzr_.control("sbu_delete"));
  auto question = qzr_.wait_message_box();
  ASSERT_TRUE(question);
  EXPECT_EQ(question->text, "确定要删除脚本“登录”吗？\r\n使用它的任务将一并删除：登录");
  question->answer(IDYES);
  EXPECT_TRUE(lists({"b", "b2"}));
  EXPECT_FALSE(fs::exists(named("登录")));
  tasks = read_bytes((fs::path(qzr_.folder()) / L"btask.ini").wstring());
  ASSERT_TRUE(tasks);
  EXPECT_EQ(*tasks, "[other]\r\nx=1\r\n");
}

// "创建快捷方式" puts a link on the desktop that runs QZR.exe with the command playing the
// script, and the library's rename takes it along.
TEST_F(LibraryVerbs, TheShortcutRunsThePlayAndFollowsARename) {
  PrivateDesktop desktop;
  ASSERT_TRUE(desktop.ok()) << "cannot move the desktop folder";
  ASSERT_TRUE(lists({"a", "b"}));
  ASSERT_TRUE(select("a"));
  press(qzr_.control("sbu_shortcut"));
  const std::wstring link = desktop.folder() + L"\\播放 a.lnk";
  std::optional<ShellLinkFields> fields;
  ASSERT_TRUE(wait_until([&] { return (fields = read_shell_link(link)).has_value(); })) << "no shortcut";
  EXPECT_EQ(CompareStringOrdinal(fields->target.c_str(), -1, qzr_.program().c_str(), -1, TRUE), CSTR_EQUAL)
      << win32::narrow(fields->target);
  EXPECT_EQ(fields->arguments, L"/play a");
  EXPECT_EQ(CompareStringOrdinal(fields->icon_location.c_str(), -1, qzr_.program().c_str(), -1, TRUE), CSTR_EQUAL)
      << win32::narrow(fields->icon_location);
  // What the shortcut runs, run as the shell would: the copy plays it and the start ends with 0.
  ChildProcess run(fields->target, fields->working_directory, fields->arguments + L" /wait");
  ASSERT_TRUE(run.wait_exit(30s));
  EXPECT_EQ(run.exit_code(), 0u);

  ASSERT_TRUE(name_window("sbu_rename", "早 班"));
  EXPECT_TRUE(wait_until([&] { return read_shell_link(desktop.folder() + L"\\播放 早 班.lnk").has_value(); }));
  EXPECT_FALSE(fs::exists(link));
  const auto renamed = read_shell_link(desktop.folder() + L"\\播放 早 班.lnk");
  ASSERT_TRUE(renamed);
  EXPECT_EQ(renamed->arguments, L"/play \"早 班\"");
}

// Two chains of scripts that each click at a point of their own on the target.
class Chains : public LibraryTab {
 protected:
  // From the target's bounds alone: the scripts are written before the target opens.
  static POINT at(int i) {
    // Points lie 60 pixels apart: at(0) is left + 40, at(1) left + 100, at(2) left + 160, so a
    // click's x tells which script made it.
    const RECT bounds = TargetOptions{}.bounds;
    return {bounds.left + 40 + 60 * i, bounds.top + 60};
  }
  TargetWindow& target() { return target_; }
  const TargetWindow& target() const { return target_; }
  TargetWindow target_;
  static std::string long_script() {
    std::vector<ScriptFrame> frames = {{at(2).x, at(2).y, "WM_LBUTTONDOWN"}, {at(2).x, at(2).y, "WM_LBUTTONUP"}};
    // One click, then 100 frames without a button message, sweeping x over 0 to 49 twice. Each run
    // therefore adds exactly one button-down, and counting those counts the runs.
    for (int i = 0; i < 100; ++i) frames.push_back({at(2).x + i % 50, at(2).y + 40, ""});
    return script_text(frames);
  }
  // An entry reads count, bar, script: "2|a" then "3|b" makes five runs, and "5|long" plays one
  // script five times.
  Chains()
      : LibraryTab({{"jb_rec/a.ini", click_script(at(0))},
                    {"jb_rec/b.ini", click_script(at(1))},
                    {"jb_rec/long.ini", long_script()},
                    {"jb_chain.ini", to_cp936("[两个]\r\n1=2|a\r\n2=3|b\r\n[长]\r\n1=5|long\r\n")}}) {}
  // `from` is a button_count taken before playing, so earlier events are skipped; button-ups are
  // left out.
  std::vector<Xy> downs(size_t from) const {
    std::vector<Xy> out;
    const auto buttons = target().buttons();
    for (size_t i = from; i < buttons.size(); ++i)
      if (buttons[i].message == WM_LBUTTONDOWN) out.push_back(xy(buttons[i].at));
    return out;
  }
  ::testing::AssertionResult choose(const std::string& chain) {
    HWND page = qzr_.control("P_library");
    if (!page) return ::testing::AssertionFailure() << "no P_library";
    if (!click_tab(page, 1)) return ::testing::AssertionFailure() << "the chains' page does not open";
    HWND combo = qzr_.control("ComboBox_chain");
    if (!select_combo_item(combo, chain))
      return ::testing::AssertionFailure() << "no chain " << chain << " among " << combo_items(combo).size();
    // The choice must have been handled before the caller presses play.
    if (!posts_handled(qzr_)) return ::testing::AssertionFailure() << "the program stopped handling messages";
    return ::testing::AssertionSuccess();
  }
};

TEST_F(Chains, CountsTwoAndThreePlayFiveRunsInOrder) {
  ASSERT_TRUE(choose("两个"));
  const size_t before = target().button_count();
  press(qzr_.control("sbu_playchain"));
  const std::vector<Xy> expected = {xy(at(0)), xy(at(0)), xy(at(1)), xy(at(1)), xy(at(1))};
  // Waits for at least five, not exactly five, so a surplus click ends the wait and fails the
  // checks after it.
  EXPECT_TRUE(wait_until([&] { return downs(before).size() >= 5; }, 20s));
  // Nothing more comes after the five.
  EXPECT_TRUE(holds_for([&] { return downs(before).size() == 5; }, 1s));
  EXPECT_EQ(downs(before), expected);
  EXPECT_TRUE(wait_until([&] { return window_text(qzr_.control("Label_message")) == "连续播放结束"; }));
  EXPECT_TRUE(qzr_.message_boxes().empty());
}

TEST_F(Chains, TheStopHotkeyEndsAChainInItsMiddle) {
  ASSERT_TRUE(choose("长"));
  const size_t before = target().button_count();
  press(qzr_.control("sbu_playchain"));
  ASSERT_TRUE(wait_until([&] { return downs(before).size() >= 2; }, 20s)) << "the chain does not play";
  EXPECT_TRUE(wait_until([&] {
    return window_text(qzr_.control("Label_message")).starts_with("连续播放 1/1：long 第 ");
  }));
  EXPECT_EQ(qzr_.panel(0), "文件名:long");
  EXPECT_EQ(qzr_.panel(1), "帧数:102") << "the frames of the script that plays";
  ASSERT_TRUE(press_until(kCtrl, 'B', [&] {
    return window_text(qzr_.control("Label_message")) == "连续播放结束";
  }, kStopBound)) << "Ctrl+B does not stop the chain";
  // The current script again: the scratch recording, which has not been made.
  EXPECT_EQ(qzr_.panel(0), "文件名:jb_rec");
  EXPECT_EQ(qzr_.panel(1), "帧数:0");
  const size_t runs = downs(before).size();
  EXPECT_LT(runs, 5u);
  EXPECT_TRUE(holds_for([&] { return downs(before).size() == runs; }, 1s)) << "the chain went on";
}

// "重命名" on the chains' page: another chain's name is refused in the name
// window; a free one renames the chain in jb_chain.ini with its steps.
TEST_F(Chains, ARenameTakesAFreeNameAndRefusesAnotherChains) {
  ASSERT_TRUE(choose("两个"));
  press(qzr_.control("sbu_renamechain"));
  HWND window = nullptr;
  ASSERT_TRUE(wait_until([&] { return (window = visible_top_level_window(qzr_.pid(), L"TForm_jbname")) != nullptr; }));
  HWND edit = find_control(window, "Edit_name");
  EXPECT_EQ(window_text(edit), "两个");
  set_text(edit, "长");
  press(find_control(window, "sb_ok"));
  EXPECT_TRUE(wait_until([&] { return status_panel_text(find_control(window, "sbr_name"), 0) == "已有同名的播放列表!"; }));
  EXPECT_TRUE(IsWindowVisible(window)) << "the window stays for another name";
  set_text(edit, "Two");
  press(find_control(window, "sb_ok"));
  ASSERT_TRUE(wait_until([&] { return !IsWindow(window) || !IsWindowVisible(window); }));
  EXPECT_TRUE(wait_until([&] {
    const auto bytes = read_bytes((fs::path(qzr_.folder()) / L"jb_chain.ini").wstring());
    return bytes && *bytes == to_cp936("[Two]\r\n1=2|a\r\n2=3|b\r\n[长]\r\n1=5|long\r\n");
  }));
  EXPECT_EQ(window_text(qzr_.control("ComboBox_chain")), "Two");
}

}  // namespace
}  // namespace qzr::e2e
