// The recorder names each frame's window in wn, in the frame's one write and only when it
// changed: the window under the frame's first button or wheel event, else under its point; the
// desktop, the taskbar and the program's own windows are no window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ini/ini_file.h"
#include "platform/headless/headless_platform.h"
#include "script/window_name.h"
#include "script_fixture.h"

namespace qzr::testing {
namespace {

using Window = headless::HeadlessWindows::Window;

class RecordingWindows : public ScriptTest {
 protected:
  static constexpr uintptr_t kEditor = 1, kDialog = 2, kTaskbar = 3, kOurs = 4;
  void SetUp() override {
    ScriptTest::SetUp();
    start();
  }
  static WindowInfo window(uintptr_t id, ScreenRect rect, std::string title, std::string image = "editor.exe",
                           std::string window_class = "EditorFrame") {
    WindowInfo w;
    w.id = id;
    w.image = std::move(image);
    w.window_class = std::move(window_class);
    w.title = std::move(title);
    w.rect = rect;
    w.process = 100;
    w.visible = true;
    return w;
  }
  void open(const WindowInfo& w, int32_t dpi = 96) { platform().windows().open(Window{w, dpi}); }
  std::string value(int frame, const char* key) {
    IniFile ini(platform().files(), platform().codec(), folder.file("jb_rec.ini"));
    return ini.read_string(std::to_string(frame), key, "<none>");
  }
  // Every frame's wn, "" for a frame without one.
  std::vector<std::string> wns() {
    IniFile ini(platform().files(), platform().codec(), folder.file("jb_rec.ini"));
    std::vector<std::string> all;
    const int frames = ini.read_integer("all", "value", 0);
    for (int i = 0; i < frames; ++i) all.push_back(ini.read_string(std::to_string(i), "wn", ""));
    return all;
  }
  void record_until(double stop_ms) {
    platform().at(stop_ms, [this] { ctrl_w(); });
    ASSERT_TRUE(ctrl_q());
  }
  static std::string name(const WindowInfo& w, ScreenRect rect, int32_t dpi = 96) {
    return window_name_text({RecordedWindow{w.image, w.window_class, rect, dpi, w.title}});
  }
};

TEST_F(RecordingWindows, AFramesWindowIsWrittenOnlyWhenItChanges) {
  const WindowInfo editor = window(kEditor, {100, 100, 400, 300}, "doc - Editor");
  open(editor, 120);
  WindowInfo taskbar = window(kTaskbar, {0, 1040, 1920, 40}, "", "explorer.exe", "Shell_TrayWnd");
  taskbar.shell = true;
  open(taskbar);
  WindowInfo ours = window(kOurs, {1500, 100, 300, 300}, "QZR", "QZR.exe", "TForm_mainb");
  ours.ours = true;
  open(ours);
  // Frame N samples at 20 (N + 1) ms.
  platform().set_cursor({350, 250});  // inside the editor where it is first and where it goes
  platform().at(50, [this] { platform().windows().move(kEditor, {300, 200, 400, 300}); });
  platform().at(70, [this] { platform().set_cursor({10, 1050}); });    // the taskbar
  platform().at(90, [this] { platform().set_cursor({1600, 200}); });   // ours
  platform().at(110, [this] { platform().set_cursor({1000, 900}); });  // the desktop
  platform().at(130, [this] { platform().set_cursor({350, 250}); });
  record_until(155);
  const std::string at_first = name(editor, {100, 100, 400, 300}, 120), moved = name(editor, {300, 200, 400, 300}, 120);
  EXPECT_EQ(wns(), (std::vector<std::string>{at_first, "", moved, "-", "", "", moved, ""}));
  // In the frame's one write, before the point.
  EXPECT_TRUE(folder.get("jb_rec.ini").starts_with("[0]\r\nwn=" + at_first + "\r\nx=350\r\ny=250\r\n[1]\r\nx=350\r\n"));
}

TEST_F(RecordingWindows, TheFirstButtonsWindowNamesTheFrameEvenWhenTheClickClosesIt) {
  const WindowInfo editor = window(kEditor, {100, 100, 400, 300}, "doc - Editor");
  const WindowInfo dialog = window(kDialog, {200, 150, 200, 100}, "Save?", "editor.exe", "#32770");
  open(editor);
  open(dialog);
  platform().set_cursor({150, 120});
  // In frame 1: the click on the dialog's button closes it, the pointer goes on to the editor.
  platform().at(25, [this] { EXPECT_TRUE(platform().library_mouse_event(0, {250, 200})); });
  platform().at(27, [this] { EXPECT_TRUE(platform().library_mouse_event(1, {250, 200})); });
  platform().at(28, [this] {
    platform().windows().close(kDialog);
    platform().set_cursor({120, 110});
  });
  record_until(75);
  EXPECT_EQ(wns(), (std::vector<std::string>{name(editor, editor.rect), name(dialog, dialog.rect), name(editor, editor.rect), ""}));
  EXPECT_EQ(value(1, "ev"), "Ld250,200 Lu250,200");
  EXPECT_EQ(value(1, "x"), "120");
}

TEST_F(RecordingWindows, ATitleWithALineBreakAnEmojiAndCharactersNoCodePageHasRecordsAndChangesNothingElse) {
  // A line break, an emoji, Korean and Chinese, a quote and a '|' in the title.
  const std::string title = "\"a|b\"\r\n\xf0\x9f\x98\x80 \xed\x95\x9c \xe4\xb8\xad ";
  const WindowInfo editor = window(kEditor, {100, 100, 400, 300}, title, "\xe7\xbc\x96.exe");
  open(editor);
  platform().set_cursor({150, 120});
  platform().at(25, [this] { EXPECT_TRUE(platform().library_mouse_event(0, {160, 130})); });
  record_until(55);
  const std::string file = folder.get("jb_rec.ini");
  EXPECT_EQ(file.substr(0, file.find("[all]")),
            "[0]\r\nwn=" + name(editor, editor.rect) + "\r\nx=150\r\ny=120\r\n[1]\r\nkp=WM_LBUTTONDOWN\r\nev=Ld160,130\r\nx=150\r\ny=120\r\n"
            "[2]\r\nx=150\r\ny=120\r\n");
  EXPECT_EQ(parse_window_name(value(0, "wn")), (WindowName{RecordedWindow{"\xe7\xbc\x96.exe", "EditorFrame", {100, 100, 400, 300}, 96, title}}));
  IniFile ini(platform().files(), platform().codec(), folder.file("jb_rec.ini"));
  EXPECT_EQ(ini.read_integer("all", "value", 0), 3);
}

}  // namespace
}  // namespace qzr::testing
