// The options window: the log-on box writes the program's path under the current user's Run key
// and [autorun] of option.ini, the task box writes [autotask]; a stored 1 ticks its box when the
// window opens, which writes the option afresh.
#include <gtest/gtest.h>

#include <optional>

#include "driver/cp936.h"
#include "driver/handled.h"
#include "driver/qzr_process.h"
#include "driver/registry_value.h"
#include "driver/script_file.h"
#include "driver/temp_path.h"
#include "driver/windows_of.h"
#include "platform/win32/wide.h"

namespace qzr::e2e {
namespace {

const std::wstring kRunKey = L"software\\microsoft\\windows\\currentversion\\run";
const std::wstring kRunValue = L"枫铃按键2.3";
const std::string kTaskOff = "任务:未启";

std::optional<RegistryString> run_value() { return read_registry_string(HKEY_CURRENT_USER, kRunKey, kRunValue); }

std::string describe(const std::optional<RegistryString>& value) {
  if (!value) return "no value";
  return (value->type == REG_SZ ? "REG_SZ \"" : "type " + std::to_string(value->type) + " \"") +
         win32::narrow(value->data) + "\"";
}

// What the program would start at log-on: its own file, quoted.
std::wstring quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

// Key x of a section of the program's option.ini, as text; nothing when the file, the section or
// the key is missing.
std::optional<std::string> option_x(const QzrProcess& qzr, const std::string& section) {
  auto bytes = read_bytes(qzr.folder() + L"\\option.ini");
  if (!bytes) return std::nullopt;
  const ScriptContents ini = parse_script(*bytes);
  const ScriptSection* s = ini.section(section);
  return s ? s->value("x") : std::nullopt;
}

std::string describe(const std::optional<std::string>& x) { return x ? "x=" + *x : "no x"; }

bool checked(HWND box) {
  DWORD_PTR state = 0;
  SendMessageTimeoutW(box, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 5000, &state);
  return state == BST_CHECKED;
}

// Posted: a click handler that fails shows a modal error box.
void press(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

// The options window of a running program.
class OptionsWindow {
 public:
  explicit OptionsWindow(QzrProcess& qzr) : qzr_(qzr) {}

  // Presses "选项设置" on the main window; true once the window is shown and its show handler
  // (which runs right after it became visible) is done.
  bool open() {
    HWND button = qzr_.control("sbu_set");
    if (!button) return false;
    press(button);
    if (!wait_until([&] { return (window_ = visible_top_level_window(qzr_.pid(), L"TForm_xxset")) != nullptr; }))
      return false;
    return posts_handled(qzr_);
  }
  // "退出"; true once the window is gone and the handler that closed it has returned.
  bool close() {
    press(control("sb_exit"));
    return wait_until([&] { return !IsWindow(window_) || !IsWindowVisible(window_); }) && posts_handled(qzr_);
  }
  // A box's click: true once the box's option has been written as `x` and the handler that
  // wrote it has returned.
  bool click_until(HWND box, const char* section, const char* x) {
    press(box);
    return wait_until([&] { return option_x(qzr_, section) == x; }) && posts_handled(qzr_);
  }

  HWND window() const { return window_; }
  HWND control(const char* name) const { return find_control(window_, name); }
  HWND autorun() const { return control("CheckBox_Autorun"); }
  HWND autotask() const { return control("CheckBox1"); }

 private:
  QzrProcess& qzr_;
  HWND window_ = nullptr;
};

struct FolderCase {
  const char* name;
  std::wstring parent;  // under the temporary folder; empty: the temporary folder itself
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

const FolderCase kFolders[] = {
    {"PlainFolder", L""},
    // Blanks in the path are why the Run value is quoted; Chinese characters must survive the
    // trip through the registry as well.
    {"FolderWithBlanks", L"QZR 程序 文件夹"},
};

class OptionsBoxes : public testing::TestWithParam<FolderCase> {};

TEST_P(OptionsBoxes, WriteTheRunValueAndOptionIni) {
  SavedRegistryValue saved(HKEY_CURRENT_USER, kRunKey, kRunValue);
  ASSERT_TRUE(delete_registry_value(HKEY_CURRENT_USER, kRunKey, kRunValue));
  TempPathOverride temp(GetParam().parent);
  QzrProcess qzr;
  ASSERT_TRUE(qzr.wait_ready()) << qzr.state();
  OptionsWindow options(qzr);
  ASSERT_TRUE(options.open()) << "选项设置 opens no window; " << qzr.state();
  EXPECT_EQ(window_text(options.window()), "选项设置");
  ASSERT_TRUE(options.autorun() && options.autotask()) << "the check boxes are missing";
  EXPECT_EQ(window_text(options.autorun()), "系统启动后自动运行枫铃按键。");
  EXPECT_EQ(window_text(options.autotask()), "软件运行后自动启动任务。");
  EXPECT_EQ(window_text(options.control("sb_exit")), "退出");

  // Nothing stored: both boxes clear, and opening the window wrote nothing.
  EXPECT_FALSE(checked(options.autorun()));
  EXPECT_FALSE(checked(options.autotask()));
  EXPECT_FALSE(run_value()) << describe(run_value());
  EXPECT_FALSE(option_x(qzr, "autorun")) << describe(option_x(qzr, "autorun"));

  // Ticked: the Run value names this copy of the program, quoted, and [autorun] holds 1.
  EXPECT_TRUE(options.click_until(options.autorun(), "autorun", "1")) << describe(option_x(qzr, "autorun"));
  EXPECT_TRUE(checked(options.autorun()));
  auto value = run_value();
  ASSERT_TRUE(value) << "no Run value after ticking";
  EXPECT_EQ(value->type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(win32::narrow(value->data), win32::narrow(quoted(qzr.program())));

  // Cleared: the value stays, with empty data, and [autorun] holds 0.
  EXPECT_TRUE(options.click_until(options.autorun(), "autorun", "0")) << describe(option_x(qzr, "autorun"));
  EXPECT_FALSE(checked(options.autorun()));
  value = run_value();
  ASSERT_TRUE(value) << "clearing the box deleted the Run value";
  EXPECT_EQ(value->type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(value->data, L"") << describe(value);

  // The task box writes [autotask] only; the watcher waits for the next start.
  EXPECT_TRUE(options.click_until(options.autotask(), "autotask", "1")) << describe(option_x(qzr, "autotask"));
  EXPECT_TRUE(checked(options.autotask()));
  EXPECT_EQ(qzr.panel(2), kTaskOff);
  EXPECT_TRUE(options.click_until(options.autotask(), "autotask", "0")) << describe(option_x(qzr, "autotask"));
  EXPECT_EQ(option_x(qzr, "autorun"), "0");
  EXPECT_EQ(describe(run_value()), "REG_SZ \"\"");

  EXPECT_TRUE(options.close()) << "退出 leaves the window open";
  EXPECT_TRUE(qzr.message_boxes().empty()) << qzr.state();
  EXPECT_TRUE(qzr.alive());
}

INSTANTIATE_TEST_SUITE_P(Folders, OptionsBoxes, testing::ValuesIn(kFolders),
                         [](const auto& info) { return std::string(info.param.name); });

// option.ini at start, and what opening the window shows and writes.
struct StoredCase {
  const char* name;
  const char* stored;  // x of both [autorun] and [autotask]
  bool on;             // read as 1: the boxes are ticked and the options written again
};

void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

const StoredCase kStored[] = {
    {"One", "1", true},
    {"HexOne", "0x1", true},  // an integer by the program's reading rule
    {"Two", "2", false},
    {"Word", "yes", false},
    {"Zero", "0", false},
};

class StoredOptions : public testing::TestWithParam<StoredCase> {};

TEST_P(StoredOptions, SetTheBoxesWhenTheWindowOpens) {
  const StoredCase& c = GetParam();
  SavedRegistryValue saved(HKEY_CURRENT_USER, kRunKey, kRunValue);
  // As left by a copy of the program in another folder.
  const std::wstring stale = quoted(L"C:\\Program Files\\Old QZR\\QZR.exe");
  ASSERT_TRUE(write_registry_string(HKEY_CURRENT_USER, kRunKey, kRunValue, stale));
  const std::string ini = std::string("[autorun]\r\nx=") + c.stored + "\r\n[autotask]\r\nx=" + c.stored + "\r\n";
  QzrProcess qzr({{"option.ini", to_cp936(ini)}});
  ASSERT_TRUE(qzr.wait_ready()) << qzr.state();
  OptionsWindow options(qzr);
  ASSERT_TRUE(options.open()) << "选项设置 opens no window; " << qzr.state();

  EXPECT_EQ(checked(options.autorun()), c.on);
  EXPECT_EQ(checked(options.autotask()), c.on);
  // A stored 1 runs the boxes' handlers: the Run value follows this folder, and the keys are
  // written again as integers. Anything else writes nothing.
  const std::wstring want_run = c.on ? quoted(qzr.program()) : stale;
  const std::string want_x = c.on ? "1" : c.stored;
  EXPECT_EQ(describe(run_value()), describe(RegistryString{REG_SZ, want_run}));
  EXPECT_EQ(option_x(qzr, "autorun"), want_x);
  EXPECT_EQ(option_x(qzr, "autotask"), want_x);
  EXPECT_TRUE(options.close()) << "退出 leaves the window open";
  EXPECT_TRUE(qzr.message_boxes().empty()) << qzr.state();
}

INSTANTIATE_TEST_SUITE_P(OptionIni, StoredOptions, testing::ValuesIn(kStored),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qzr::e2e
