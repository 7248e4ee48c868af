// The settings tab's shell buttons: "创建桌面图标" makes (and remakes) a shortcut to the program
// on the user's desktop, "帮助文档" hands the help file beside the program to the shell.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "driver/handled.h"
#include "driver/processes.h"
#include "driver/private_desktop.h"
#include "driver/qzr_process.h"
#include "driver/shell_link.h"
#include "driver/temp_path.h"
#include "driver/windows_of.h"
#include "platform/win32/wide.h"

namespace qzr::e2e {
namespace {

namespace fs = std::filesystem;

const std::wstring kShortcutName = L"墨穗鼠标自动点击器V3.22.lnk";
const std::wstring kHelpFile = L"枫铃按键帮助文档.CHM";

// Posted: a click handler that fails shows a modal error box.
void press(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

std::string u8(const std::wstring& s) { return win32::narrow(s); }

std::wstring lower(std::wstring s) {
  for (auto& c : s) c = static_cast<wchar_t>(towlower(c));
  return s;
}

bool ansi_code_page_holds(const std::wstring& text) {
  BOOL defaulted = FALSE;
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), -1, nullptr, 0, nullptr, &defaulted);
  return !defaulted;
}

std::wstring short_path(const std::wstring& path) {
  wchar_t result[MAX_PATH] = {};
  const DWORD n = GetShortPathNameW(path.c_str(), result, MAX_PATH);
  return n && n < MAX_PATH ? std::wstring(result, n) : std::wstring();
}

std::string describe(const std::optional<ShellLinkFields>& link) {
  if (!link) return "no shell link";
  return "target [" + u8(link->target) + "], working directory [" + u8(link->working_directory) + "], arguments [" +
         u8(link->arguments) + "], description [" + u8(link->description) + "], icon [" + u8(link->icon_location) +
         "], hotkey " + std::to_string(link->hotkey);
}

struct FolderCase {
  const char* name;
  std::wstring parent;  // under the temporary folder; empty: the temporary folder itself
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

const FolderCase kFolders[] = {
    {"PlainFolder", L""},
    // The link keeps the target and the working directory in fields of their own, unquoted.
    {"FolderWithBlanks", L"QZR 程序 文件夹"},
};

class DesktopShortcut : public testing::TestWithParam<FolderCase> {};

TEST_P(DesktopShortcut, NamesTheProgramAndIsReplacedByTheNextPress) {
  PrivateDesktop desktop;
  ASSERT_TRUE(desktop.ok()) << "cannot move the desktop folder";
  TempPathOverride temp(GetParam().parent);
  QzrProcess qzr;
  ASSERT_TRUE(qzr.wait_ready()) << qzr.state();
  HWND button = qzr.control("SpeedButton6");
  ASSERT_TRUE(button) << "no 创建桌面图标";
  EXPECT_EQ(window_text(button), "创建桌面图标");
  const std::wstring link = desktop.folder() + L"\\" + kShortcutName;
  // Only the target and its folder, so that the shell shows the program's own icon.
  const ShellLinkFields want{qzr.program(), qzr.folder() + L"\\", L"", L"", L"", 0};
  auto names_program = [&] {
    auto fields = read_shell_link(link);
    return fields && fields->target == want.target;
  };

  press(button);
  ASSERT_TRUE(wait_until(names_program)) << describe(read_shell_link(link)) << "; " << qzr.state();
  EXPECT_EQ(describe(read_shell_link(link)), describe(want));

  // Another link under the same name: the second press must replace it as a whole.
  ASSERT_TRUE(write_shell_link(link, {L"C:\\windows\\notepad.exe", L"C:\\", L"/stale", L"stale link",
                                      L"C:\\windows\\notepad.exe", 0x0741}));
  ASSERT_FALSE(names_program()) << describe(read_shell_link(link));
  press(button);
  ASSERT_TRUE(wait_until(names_program)) << describe(read_shell_link(link)) << "; " << qzr.state();
  EXPECT_EQ(describe(read_shell_link(link)), describe(want));

  // One shortcut. (Wine's menu builder, where it runs, puts a .desktop file of its own beside it.)
  std::vector<std::wstring> links;
  std::string listing;
  for (const auto& name : desktop.entries()) {
    listing += "[" + u8(name) + "] ";
    if (lower(fs::path(name).extension().wstring()) == L".lnk") links.push_back(name);
  }
  EXPECT_EQ(links, std::vector<std::wstring>{kShortcutName}) << listing;
  ASSERT_TRUE(posts_handled(qzr)) << qzr.state();
  EXPECT_TRUE(qzr.message_boxes().empty()) << qzr.state();
}

INSTANTIATE_TEST_SUITE_P(Folders, DesktopShortcut, testing::ValuesIn(kFolders),
                         [](const auto& info) { return std::string(info.param.name); });

// The shell opens .chm files with a viewer of the test's choice for the test's duration: Wine's
// hh.exe shows nothing without an HTML engine and ends within about 60 ms, and as a 64-bit
// program its command line cannot be read from here. Notepad stays open, and its 32-bit
// process parameters show what the shell was asked to open.
class StandInHelpViewer {
 public:
  StandInHelpViewer() : command_(HKEY_LOCAL_MACHINE, command_key(), L"") {
    wchar_t system[MAX_PATH] = {};
    if (!GetSystemWow64DirectoryW(system, MAX_PATH)) GetSystemDirectoryW(system, MAX_PATH);
    viewer_ = std::wstring(system) + L"\\notepad.exe";
    ok_ = fs::exists(viewer_) &&
          write_registry_string(HKEY_LOCAL_MACHINE, command_key(), L"", L"\"" + viewer_ + L"\" \"%1\"");
  }
  bool ok() const { return ok_; }
  // Lowercase file name of the viewer's program.
  static std::wstring exe() { return L"notepad.exe"; }

 private:
  // The open command of the file type that .chm names (HKEY_CLASSES_ROOT is the machine's
  // classes under Wine; the user's classes are not consulted).
  static std::wstring command_key() {
    auto type = read_registry_string(HKEY_LOCAL_MACHINE, L"Software\\Classes\\.chm", L"");
    return L"Software\\Classes\\" + (type && !type->data.empty() ? type->data : L"chm.file") +
           L"\\shell\\open\\command";
  }

  SavedRegistryValue command_;
  std::wstring viewer_;
  bool ok_ = false;
};

// Ends the viewers that the program's shell requests started, when the test is done with them.
class ViewersOf {
 public:
  explicit ViewersOf(DWORD parent) : parent_(parent) {}
  ~ViewersOf() {
    for (const auto& child : child_processes(parent_)) {
      if (lower(child.exe) != StandInHelpViewer::exe()) continue;
      if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, child.pid)) {
        TerminateProcess(process, 0);
        WaitForSingleObject(process, 5000);
        CloseHandle(process);
      }
    }
  }
  ViewersOf(const ViewersOf&) = delete;
  ViewersOf& operator=(const ViewersOf&) = delete;

 private:
  DWORD parent_;
};

class HelpButton : public testing::TestWithParam<FolderCase> {};

TEST_P(HelpButton, HandsTheHelpFileBesideTheProgramToTheShell) {
  StandInHelpViewer viewer;
  ASSERT_TRUE(viewer.ok()) << "cannot set the viewer of .chm files";
  TempPathOverride temp(GetParam().parent);
  QzrProcess qzr;
  ASSERT_TRUE(qzr.wait_ready()) << qzr.state();
  ViewersOf viewers(qzr.pid());
  HWND button = qzr.control("sbu_help");
  ASSERT_TRUE(button) << "no 帮助文档";
  EXPECT_EQ(window_text(button), "帮助文档");

  // Without the file the shell starts nothing, and the program says nothing either. The shell
  // request returns once a process has been made, and a box would hold the handler in its own
  // loop: either shows once a message posted after the press has been handled.
  press(button);
  ASSERT_TRUE(posts_handled(qzr)) << qzr.state();
  EXPECT_TRUE(child_processes(qzr.pid()).empty() && qzr.message_boxes().empty())
      << child_processes(qzr.pid()).size() << " processes started; " << qzr.state();

  // The help file that the build made, or a stand-in: the shell goes by the name alone.
  const std::wstring help = qzr.folder() + L"\\" + kHelpFile;
  const fs::path built = fs::path(built_program_path()).parent_path() / kHelpFile;
  if (fs::exists(built))
    fs::copy_file(built, help);
  else
    std::ofstream(fs::path(help), std::ios::binary) << "ITSF";
  press(button);
  std::optional<ProcessEntry> opened;
  std::wstring line;
  // The shell puts the document, quoted, in place of %1: the help file's own path where the
  // ANSI code page holds it, else its short one, which the viewer can take.
  const std::wstring want = L"\"" + (ansi_code_page_holds(help) ? help : short_path(help)) + L"\"";
  // On a loaded machine Wine now and then shows the new process's command line with a null in
  // place of its last character (here the closing quote): the line must name the quoted document
  // up to it.
  const std::wstring want_open = want.substr(0, want.size() - 1);
  auto ends_in_want = [&] {
    std::wstring seen = line;
    while (!seen.empty() && seen.back() == L'\0') seen.pop_back();
    if (seen.size() >= want.size() && seen.compare(seen.size() - want.size(), want.size(), want) == 0)
      return true;
    return line.size() == seen.size() + 1 && seen.size() >= want_open.size() &&
           seen.compare(seen.size() - want_open.size(), want_open.size(), want_open) == 0;
  };
  // Empty until the new process has set up its parameters: looked at until it is the line
  // expected.
  wait_until([&] {
    for (const auto& child : child_processes(qzr.pid()))
      if (lower(child.exe) == StandInHelpViewer::exe()) {
        opened = child;
        line = command_line(child.pid).value_or(L"");
      }
    return ends_in_want();
  });
  ASSERT_FALSE(line.empty()) << (opened ? "no command line of the viewer" : "no viewer started") << "; "
                             << qzr.state();
  EXPECT_TRUE(ends_in_want()) << "command line [" << u8(line) << "], expected to end in [" << u8(want) << "]";
  ASSERT_TRUE(posts_handled(qzr)) << qzr.state();
  EXPECT_TRUE(qzr.message_boxes().empty()) << qzr.state();
}

INSTANTIATE_TEST_SUITE_P(Folders, HelpButton, testing::ValuesIn(kFolders),
                         [](const auto& info) { return std::string(info.param.name); });

// Before the first save there is no jb_rec: "文件管理" makes it (the unit tests see it handed to
// the shell; Wine's file manager is a 64-bit program whose command line cannot be read here).
TEST(FolderButton, MakesAMissingScriptFolder) {
  QzrProcess qzr;
  ASSERT_TRUE(qzr.wait_ready()) << qzr.state();
  const fs::path folder = fs::path(qzr.folder()) / L"jb_rec";
  ASSERT_FALSE(fs::exists(folder));
  HWND button = qzr.control("SpeedButton4");
  ASSERT_TRUE(button) << "no 文件管理";
  EXPECT_EQ(window_text(button), "文件管理");
  press(button);
  EXPECT_TRUE(wait_until([&] { return fs::is_directory(folder); })) << "no jb_rec after 文件管理";
  ASSERT_TRUE(posts_handled(qzr)) << qzr.state();
  EXPECT_TRUE(qzr.message_boxes().empty()) << qzr.state();
  // The shell's file manager, started for the folder, goes with the test.
  for (const auto& child : child_processes(qzr.pid())) {
    if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, child.pid)) {
      TerminateProcess(process, 0);
      WaitForSingleObject(process, 5000);
      CloseHandle(process);
    }
  }
}

}  // namespace
}  // namespace qzr::e2e
