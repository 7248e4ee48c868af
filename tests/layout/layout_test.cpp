// Every window of the program at the DPI of the Wine prefix it runs in (96 or 144): the texts of
// its labels, buttons and check boxes fit, its controls do not overlap and stay inside their
// containers, on every page of every tab. QZR_LAYOUT_DPI names the DPI the prefix was made for.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "hotkeys/hotkey_settings_window.h"
#include "layout_check.h"
#include "library/library_tab_texts.h"
#include "library/chain_format.h"
#include "library/name_window.h"
#include "options/options_texts.h"
#include "options/options_window.h"
#include "platform/win32/dpi.h"
#include "platform/win32/form.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_platform.h"
#include "screenshot.h"
#include "script/load_window.h"
#include "script/save_window.h"
#include "script/script_texts.h"
#include "tasks/task_window.h"

namespace qzr::layout {
namespace {

namespace fs = std::filesystem;
using ::testing::IsEmpty;

HWND hwnd_of(Form& form) { return reinterpret_cast<HWND>(form.native_handle()); }

// The real backend with the program's files in a folder of the test's own.
class LayoutPlatform : public win32::Win32Platform {
 public:
  explicit LayoutPlatform(fs::path folder) : folder_(std::move(folder)) {}
  std::string executable_path() override { return win32::narrow((folder_ / L"QZR.exe").wstring()); }

 private:
  fs::path folder_;
};

struct NoViews : HotkeySettingsView, ScriptStatusView {
  void show_click_keys(const std::string&, const std::string&) override {}
  void reg_hotkeys() override {}
  void show_script_name(const std::string&) override {}
  void show_frame_count(int32_t) override {}
};

// The main window as the program shows it after its start, with the shipped option.ini.
class Layout : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = fs::temp_directory_path() / ("qzr layout " + std::to_string(GetCurrentProcessId()));
    fs::create_directories(folder_ / "jb_rec");
    fs::copy_file(QZR_SHIPPED_OPTION_INI, folder_ / "option.ini", fs::copy_options::overwrite_existing);
    platform_ = new LayoutPlatform(folder_);
    // Scripts and a chain, so that the library's pages show rows as a user's do.
    for (const wchar_t* name : {L"登录流程", L"work"}) {
      std::ofstream script(folder_ / "jb_rec" / (std::wstring(name) + L".ini"), std::ios::binary);
      script << "[0]\r\nx=1\r\ny=1\r\n[1]\r\nx=2\r\ny=2\r\n[all]\r\nvalue=2\r\n";
    }
    write_chains(platform_->files(), platform_->codec(), win32::narrow((folder_ / kChainFileName).wstring()),
                 {{"上班", {{"登录流程", 2}, {"work", 1}}}});
    main_ = new TForm_mainb(*platform_);
    main_->form().show();
    main_->FormShow();
    // As when the user opens the tab: the list reads the folder.
    if (LibraryTab* library = main_->library_tab()) library->refresh();
  }
  static void TearDownTestSuite() {
    delete main_;
    delete platform_;
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // The faults of a window, after its pictures are taken when asked for.
  static std::vector<std::string> faults_of(Form& form, const std::string& name) {
    save_views(hwnd_of(form), name);
    return layout_faults(hwnd_of(form));
  }

  static inline fs::path folder_;
  static inline LayoutPlatform* platform_ = nullptr;
  static inline TForm_mainb* main_ = nullptr;
  NoViews views_;
};

TEST_F(Layout, RunsAtTheDpiOfItsPrefix) {
  const char* expected = std::getenv("QZR_LAYOUT_DPI");
  if (!expected) GTEST_SKIP() << "QZR_LAYOUT_DPI not set: the DPI of the prefix is not known";
  EXPECT_EQ(win32::dpi_for_window(hwnd_of(main_->form())), static_cast<UINT>(std::atoi(expected)));
}

TEST_F(Layout, MainWindow) { EXPECT_THAT(faults_of(main_->form(), "main"), IsEmpty()); }

// The longest messages the line shows, each in its turn.
TEST_F(Layout, MessageLineWithTheLongestMessages) {
  const std::string messages[] = {options_texts::kHelpUnreachable, script_texts::hook_dropped(999999999)};
  for (const std::string& text : messages) {
    SCOPED_TRACE(text);
    main_->messages().say(text);
    EXPECT_THAT(layout_faults(hwnd_of(main_->form())), IsEmpty());
  }
  main_->messages().say("");
}

// Where a character of a label's one-line text is drawn: the screen x of its middle, measured
// with the label's font and alignment; nothing when the label does not show it.
std::optional<int> drawn_middle_of(HWND label, wchar_t character) {
  wchar_t buffer[256] = {};
  GetWindowTextW(label, buffer, 255);
  const std::wstring text = buffer;
  const size_t at = text.find(character);
  if (at == std::wstring::npos) return std::nullopt;
  HDC dc = GetDC(label);
  auto font = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
  HGDIOBJ old = SelectObject(dc, font);
  auto width = [&](size_t from, size_t count) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str() + from, static_cast<int>(count), &size);
    return static_cast<int>(size.cx);
  };
  RECT client;
  GetClientRect(label, &client);
  const int room = client.right - client.left;
  const int whole = width(0, text.size());
  const LONG align = GetWindowLongW(label, GWL_STYLE) & SS_TYPEMASK;
  const int left = align == SS_CENTER ? (room - whole) / 2 : align == SS_RIGHT ? room - whole : 0;
  const int middle = left + width(0, at) + width(at, 1) / 2;
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  POINT p{middle, 0};
  ClientToScreen(label, &p);
  return p.x;
}

// 慢, 中 and 快 stand under the thumb's middle at the slider's start, its middle and its end.
TEST_F(Layout, TheSpeedScaleStandsUnderTheSlidersStartMiddleAndEnd) {
  auto& bar = static_cast<win32::Win32Control&>(*main_->form().find("TrackBar_main"));
  const HWND slider = bar.hwnd();
  const int kept = static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0));
  auto thumb_middle = [&](int position) {
    SendMessageW(slider, TBM_SETPOS, TRUE, position);
    RECT thumb{};
    SendMessageW(slider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    POINT p{(thumb.left + thumb.right) / 2, 0};
    ClientToScreen(slider, &p);
    return static_cast<int>(p.x);
  };
  const int start = thumb_middle(static_cast<int>(SendMessageW(slider, TBM_GETRANGEMIN, 0, 0)));
  const int end = thumb_middle(static_cast<int>(SendMessageW(slider, TBM_GETRANGEMAX, 0, 0)));
  SendMessageW(slider, TBM_SETPOS, TRUE, kept);
  const int tolerance = MulDiv(2, static_cast<int>(win32::dpi_for_window(slider)), 96);
  const std::pair<wchar_t, int> marks[] = {{L'慢', start}, {L'中', (start + end) / 2}, {L'快', end}};
  for (auto [mark, under] : marks) {
    SCOPED_TRACE(win32::narrow(std::wstring(1, mark)));
    std::optional<int> drawn;
    for (HWND sibling = GetWindow(GetParent(slider), GW_CHILD); sibling && !drawn;
         sibling = GetWindow(sibling, GW_HWNDNEXT)) {
      auto* control = static_cast<Control*>(win32::control_from_hwnd(sibling));
      if (control && control->kind() == ControlKind::Label && control->visible())
        drawn = drawn_middle_of(sibling, mark);
    }
    ASSERT_TRUE(drawn.has_value()) << "no label on the slider's page shows it";
    EXPECT_NEAR(*drawn, under, tolerance);
  }
}

// Each secondary window as its button opens it, shown rather than run modally.
struct SecondaryWindow {
  const char* name;
  std::function<std::vector<std::string>(TForm_mainb&, NoViews&)> faults;
};

template <typename Window>
std::vector<std::string> shown_faults(Window& window, const char* name) {
  window.form().show();
  save_views(hwnd_of(window.form()), name);
  std::vector<std::string> faults = layout_faults(hwnd_of(window.form()));
  window.form().hide();
  return faults;
}

TEST_F(Layout, SecondaryWindows) {
  Platform& p = *platform_;
  const SecondaryWindow windows[] = {
      {"hkset",
       [&](TForm_mainb& m, NoViews& v) {
         TForm_hkset w(p, m.state, m.form(), v);
         return shown_faults(w, "hkset");
       }},
      {"task",
       [&](TForm_mainb& m, NoViews&) {
         TForm_task w(p, m.state, m.form(), m.watcher(), m.tasks());
         return shown_faults(w, "task");
       }},
      {"xxset",
       [&](TForm_mainb& m, NoViews&) {
         TForm_xxset w(p, m.state, m.form());
         return shown_faults(w, "xxset");
       }},
      {"addjb",
       [&](TForm_mainb& m, NoViews&) {
         TForm_addjb w(p, m.state, m.form());
         return shown_faults(w, "addjb");
       }},
      {"readjb",
       [&](TForm_mainb& m, NoViews& v) {
         TForm_readjb w(p, m.state, m.form(), m.current_script(), v);
         return shown_faults(w, "readjb");
       }},
      {"jbname",
       [&](TForm_mainb& m, NoViews&) {
         TForm_jbname w(p, m.form(), library_tab_texts::kRename, "登录流程",
                        [](const std::string&) { return std::optional<std::string>(); });
         return shown_faults(w, "jbname");
       }},
  };
  for (const SecondaryWindow& window : windows) {
    SCOPED_TRACE(window.name);
    EXPECT_THAT(window.faults(*main_, views_), IsEmpty());
  }
}

}  // namespace
}  // namespace qzr::layout
