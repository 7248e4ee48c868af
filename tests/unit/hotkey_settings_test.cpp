// The hotkey settings window: preselection, the two refusals, the writes and re-registration.
#include <gtest/gtest.h>

#include <filesystem>

#include "hotkeys/hotkey_settings_window.h"
#include "ini/ini_file.h"
#include "main_window_fixture.h"
#include "platform/headless/posix_files.h"
#include "state/program_state.h"

namespace qzr::testing {
namespace {

// Drives the modal settings window from the main window's button. The work happens in a callback
// that the platform runs while the window is open, so a test states its choices beforehand and
// checks files, boxes and hotkeys afterwards.
class HotkeySettings : public MainWindowTest {
 protected:
  // Positions in the six lists, where -1 keeps what the window preselected. The clicker start and
  // stop come first, then modifier and key of the playback start, then those of the playback stop.
  struct Choice {
    int ma = -1, mo = -1, sta = -1, a = -1, sto = -1, o = -1;
  };
  // A text that is not in the list gives the size of the list, not -1, so it would be selected as
  // a position past the end. Texts must be spelled exactly as in the list.
  static int key(const std::string& text) {
    const auto& keys = hotkey_key_texts();
    return static_cast<int>(std::find(keys.begin(), keys.end(), text) - keys.begin());
  }
  // A choice for every field of the window: F7, F8, Shift+F2, Ctrl+5.
  static Choice every_key_changed() {
    Choice c;
    c.ma = key("F7");
    c.mo = key("F8");
    c.sta = mod("SHIFT");
    c.a = key("F2");
    c.sto = mod("CTRL");
    c.o = key("5");
    return c;
  }
  static int mod(const std::string& text) {
    // The order must be that of the window's modifier lists, because the position found here is
    // what gets selected there.
    const char* mods[] = {"无", "CTRL", "SHIFT", "ALT"};
    for (int i = 0; i < 4; ++i)
      if (text == mods[i]) return i;
    return -1;
  }
  // Opens the window, reads the preselection, applies the choice (-1: leave as shown), presses
  // save, and closes the window with its exit button when the save left it open.
  std::vector<std::string> open_and_save(const Choice* choice, bool press_save = true) {
    std::vector<std::string> shown;
    // Set before the button is clicked, since the window opens and closes within that click.
    platform().on_modal = [&](Form& form) {
      const char* lists[] = {"cb_ma", "cb_mo", "ComboBox_sta", "ComboBox_a", "ComboBox_sto", "ComboBox_o"};
      // Read before any selection is made, so the result holds what the window itself preselected
      // from the file.
      for (const char* name : lists) shown.push_back(form.find(name)->text());
      if (choice) {
        // Must stay in the same order as the names above: picks[i] is selected in lists[i].
        const int picks[] = {choice->ma, choice->mo, choice->sta, choice->a, choice->sto, choice->o};
        for (int i = 0; i < 6; ++i)
          if (picks[i] >= 0) platform().select(*form.find(lists[i]), picks[i]);
      }
      if (press_save) platform().click(*form.find("SpeedButton_open"));
      // A save that succeeds closes the window, and clicking its exit button then would be wrong.
      // After a refusal the window is still modal and has to be left this way, or the outer click
      // could not come to its end.
      if (static_cast<headless::HeadlessForm&>(form).in_modal()) platform().click(*form.find("SpeedButton1"));
    };
    // This SpeedButton1 belongs to the main window and opens the settings; the one clicked inside
    // the callback is the settings window's own exit button.
    platform().click(control("SpeedButton1"));
    return shown;
  }
};

TEST_F(HotkeySettings, ListsOfferTheKeyAndModifierTexts) {
  const auto& keys = hotkey_key_texts();
  ASSERT_EQ(keys.size(), 48u);
  EXPECT_EQ(keys.front(), "1");
  EXPECT_EQ(keys[9], "0");
  EXPECT_EQ(keys[10], "A");
  EXPECT_EQ(keys.back(), "F12");
}

TEST_F(HotkeySettings, OpensWithTheStoredChoiceSelectedAndNothingForUnknownValues) {
  put_ini("option.ini", "[start]\r\nZ=SHIFT\r\nD=F2\r\n[stop]\r\nZ=ctrl\r\nD=B\r\n[ma]\r\na=F9\r\n");
  start();
  // The values come in the order of the lists. The clicker stop is blank because [mo] is missing,
  // and the modifier of the playback stop because ctrl is not the text CTRL; its key B is still
  // selected.
  EXPECT_EQ(open_and_save(nullptr, false),
            (std::vector<std::string>{"F9", "", "SHIFT", "F2", "", "B"}));
}

TEST_F(HotkeySettings, ReservedCombinationsAreRefusedForStartAndStop) {
  put_ini("option.ini", "[ma]\r\na=F9\r\n");
  start();
  // Ctrl+2 is refused as well as the four combinations of the recorder, pause and task stop.
  const std::pair<const char*, const char*> reserved[] = {
      {"CTRL", "Q"}, {"CTRL", "W"}, {"CTRL", "2"}, {"ALT", "T"}, {"ALT", "F"}};
  const std::string before = folder.get("option.ini");
  for (const auto& [m, k] : reserved) {
    for (bool as_start : {true, false}) {
      // The other side gets Shift+F2 or Shift+F3, which is neither reserved nor equal to the
      // tested one, so the box can have only one cause.
      Choice c;
      c.sta = as_start ? mod(m) : mod("SHIFT");
      c.a = as_start ? key(k) : key("F2");
      c.sto = as_start ? mod("SHIFT") : mod(m);
      c.o = as_start ? key("F3") : key(k);
      size_t boxes = box_count();
      open_and_save(&c);
      ASSERT_EQ(box_count(), boxes + 1) << m << k;
      EXPECT_EQ(last_box().text, "该热键已被软件占用，请选择其它热键！");
      EXPECT_EQ(last_box().caption, "提醒！");
    }
  }
  // All ten refusals together leave the file byte for byte as it was: the check comes before any
  // write.
  EXPECT_EQ(folder.get("option.ini"), before);
}

TEST_F(HotkeySettings, TheSameHotkeyForStartAndStopIsRefused) {
  start();
  open_and_save(nullptr);  // without option.ini both are empty, so equal
  ASSERT_EQ(box_count(), 1u);
  EXPECT_EQ(last_box().text, "请不要把开始热键和结束热键设置成一样！");
  Choice c;
  c.sta = c.sto = mod("无");
  c.a = c.o = key("F5");
  open_and_save(&c);
  EXPECT_EQ(box_count(), 2u);
  // A refused save does not even create the file.
  EXPECT_FALSE(std::filesystem::exists(folder.native("option.ini")));
}

TEST_F(HotkeySettings, SaveWritesInOrderShowsTheLabelsAndRegistersAnew) {
  // The sections present keep their places and get new values, while [ma] and [mo] are missing and
  // are added at the end.
  put_ini("option.ini", "[start]\r\nZ=ALT\r\nD=P\r\n[stop]\r\nZ=ALT\r\nD=O\r\n");
  start();
  Choice c;
  c.ma = key("F9");
  c.mo = key("F10");
  c.sta = mod("SHIFT");
  c.a = key("F2");
  c.sto = mod("CTRL");
  c.o = key("5");  // the capture key's combination is not reserved
  open_and_save(&c);
  EXPECT_EQ(box_count(), 0u);
  EXPECT_EQ(folder.get("option.ini"),
            "[start]\r\nZ=SHIFT\r\nD=F2\r\n[stop]\r\nZ=CTRL\r\nD=5\r\n[ma]\r\na=F9\r\n[mo]\r\na=F10\r\n");
  EXPECT_EQ(control("Label9").text(), "F9");
  EXPECT_EQ(control("Label11").text(), "F10");
  EXPECT_EQ(control("Label_hot1").text(), "开始播放SHIFT+F2");
  EXPECT_EQ(control("Label_hot2").text(), "结束播放CTRL+5");
  EXPECT_FALSE(press(kModAlt, 'P'));
  EXPECT_TRUE(press(kModShift, 113));
  EXPECT_TRUE(press(kModControl, '5'));
  bool clicker_on_f9 = false;
  for (const auto& r : platform().registrations()) clicker_on_f9 |= r.id == 1201 && r.vk == 120;
  EXPECT_TRUE(clicker_on_f9);
}

TEST_F(HotkeySettings, TheClickerKeysAreNotCheckedAtAll) {
  start();
  Choice c;
  // All four keys are A, yet no box appears: only the two playback combinations are compared, and
  // they differ by their modifier. The clicker keys may equal each other or the playback start.
  c.ma = c.mo = key("A");
  c.sta = mod("无");
  c.a = key("A");
  c.sto = mod("SHIFT");
  c.o = key("A");
  open_and_save(&c);
  EXPECT_EQ(box_count(), 0u);
  // In a file that did not exist the sections appear in the order of writing, clicker keys first.
  EXPECT_TRUE(folder.get("option.ini").starts_with("[ma]\r\na=A\r\n[mo]\r\na=A\r\n"));
}

TEST_F(HotkeySettings, AfterASaveTheMessageLineNamesWhatCouldNotBeRegistered) {
  put_ini("option.ini", "[ma]\r\na=F9\r\n[mo]\r\na=F10\r\n");
  // Nothing asks for F7 at the start, so the line is empty until the save below chooses it.
  platform().hold_hotkey_elsewhere(0, 118);  // F7
  start();
  ASSERT_EQ(control("Label_message").text(), "");
  Choice c;
  // F7 fails because another program has it. F8 is chosen for both the clicker stop and the
  // playback start without a modifier, so it is the one named as set twice.
  c.ma = key("F7");
  c.mo = key("F8");
  c.sta = mod("无");
  c.a = key("F8");
  c.sto = mod("SHIFT");
  c.o = key("A");
  open_and_save(&c);
  EXPECT_EQ(box_count(), 0u) << "the save itself goes on as before";
  EXPECT_EQ(control("Label_message").text(), "F7 已被其他程序占用；F8 设置了两次");
}

// The key list is changed but never saved, so the stored P must survive and the number of
// registrations must stay the same. The window is opened here by another button of the main
// window, SpeedButton7.
TEST_F(HotkeySettings, ExitWritesAndRegistersNothing) {
  put_ini("option.ini", "[start]\r\nZ=ALT\r\nD=P\r\n");
  start();
  auto before = platform().registrations().size();
  platform().on_modal = [&](Form& form) {
    platform().select(*form.find("ComboBox_a"), key("F7"));
    platform().click(*form.find("SpeedButton1"));
  };
  platform().click(control("SpeedButton7"));
  EXPECT_EQ(folder.get("option.ini"), "[start]\r\nZ=ALT\r\nD=P\r\n");
  EXPECT_EQ(platform().registrations().size(), before);
}

TEST_F(HotkeySettings, AWriteTheSystemRefusesIsReportedAndTheWindowStaysOpen) {
  start();
  // A folder standing at the path of the file makes the write fail whatever rights the test runs
  // with.
  std::filesystem::create_directories(folder.native("option.ini"));
  Choice c;
  c.sta = mod("SHIFT");
  c.a = key("F2");
  c.sto = mod("SHIFT");
  c.o = key("F3");
  bool open_after_save = false;
  platform().on_modal = [&](Form& form) {
    const char* lists[] = {"ComboBox_sta", "ComboBox_a", "ComboBox_sto", "ComboBox_o"};
    const int picks[] = {c.sta, c.a, c.sto, c.o};
    for (int i = 0; i < 4; ++i) platform().select(*form.find(lists[i]), picks[i]);
    platform().click(*form.find("SpeedButton_open"));
    // Read between the two clicks, since the exit click that follows closes the window in any
    // case.
    open_after_save = static_cast<headless::HeadlessForm&>(form).in_modal();
    platform().click(*form.find("SpeedButton1"));
  };
  platform().click(control("SpeedButton1"));
  EXPECT_TRUE(open_after_save);
  ASSERT_EQ(box_count(), 1u);
  EXPECT_EQ(last_box().text, "Unable to write to " + folder.path() + "/option.ini.");
  EXPECT_EQ(last_box().caption, "Qzr");
  // After a failed write the chosen Shift+F2 is not registered, so the hotkeys do not run ahead of
  // the file.
  EXPECT_FALSE(press(kModShift, 113));
}

// The save leaves the bytes that a write of each key in turn (clicker start and stop, then the
// playback start and stop) leaves, whatever the file held before.
TEST_F(HotkeySettings, ASaveLeavesTheBytesOfItsKeysWrittenOneByOne) {
  const char* const befores[] = {
      "<none>",
      "[ma]\r\na=F8\r\n[mo]\r\na=F9\r\n[start]\r\nZ=ALT\r\nD=1\r\n[stop]\r\nZ=ALT\r\nD=2\r\n",
      "[notes]\r\nn=1\r\n[start]\r\nZ=ALT\r\nD=P\r\n[stop]\r\nZ=CTRL\r\nD=B\r\n[ma]\r\na=F9\r\n[mo]\r\na=F10\r\n",
      "[autotask]\r\nx=0\r\n[stop]\r\nd = B \r\n\r\n;kept\r\n[START]\r\nZ=ALT",
      "[start]\r\nZ=ALT\r\nD=P\r\n[stop]\r\nZ=CTRL\r\nD=B\r\n[start]\r\nD=Q\r\n[ma]\r\na=F7\r\n",
  };
  // The order matters for the model: a section that is missing is added when its first key is
  // written, so another order would give other bytes.
  const std::pair<std::pair<const char*, const char*>, const char*> keys[] = {
      {{"ma", "a"}, "F7"},     {{"mo", "a"}, "F8"},   {{"start", "Z"}, "SHIFT"},
      {{"start", "D"}, "F2"},  {{"stop", "Z"}, "CTRL"}, {{"stop", "D"}, "5"}};
  start();
  for (const char* before : befores) {
    // The expected file is built by the program's own IniFile, one write for each key, and the
    // window's single save must give the same bytes.
    TempFolder model;
    if (std::string(before) != "<none>") model.put("option.ini", before);
    {
      IniFile ini(platform().files(), platform().codec(), model.file("option.ini"));
      for (const auto& [key, value] : keys) ini.write_string(key.first, key.second, value);
    }

    if (std::string(before) == "<none>")
      std::filesystem::remove(folder.native("option.ini"));
    else
      folder.put("option.ini", before);
    Choice c = every_key_changed();
    open_and_save(&c);
    EXPECT_EQ(box_count(), 0u) << before;
    EXPECT_EQ(folder.get("option.ini"), model.get("option.ini")) << before;
  }
}

// The system takes only so many more replaces (a disk that fills up): a save that it refuses
// is reported and changes nothing, and one it takes stores every key.
TEST_F(HotkeySettings, ASaveStoresEveryKeyOrNone) {
  // A file system that takes the next left replaces and then refuses, leaving the file untouched
  // when it does. Everything else goes to the real one.
  class Replaces : public headless::PosixFileSystem {
   public:
    bool replace(const std::string& path, const std::string& bytes) override {
      if (left == 0) return false;
      --left;
      return PosixFileSystem::replace(path, bytes);
    }
    int left = 0;
  };
  const std::string before = "[start]\r\nZ=ALT\r\nD=P\r\n[stop]\r\nZ=ALT\r\nD=O\r\n[ma]\r\na=F9\r\n[mo]\r\na=F10\r\n";
  const std::string after = "[start]\r\nZ=SHIFT\r\nD=F2\r\n[stop]\r\nZ=CTRL\r\nD=5\r\n[ma]\r\na=F7\r\n[mo]\r\na=F8\r\n";
  Replaces files;
  // Put in place before start(), so the main window and the settings opened from it work on these
  // files.
  platform().use_files(&files);
  put_ini("option.ini", before);
  start();
  // The save has six keys. If each took a replace of its own, limits of 1 to 5 would leave a
  // mixture of old and new values; instead one accepted replace has to store all of them. Zero
  // must come first: it expects the old Alt+P to answer, and the rounds after it move the hotkeys
  // to Shift+F2.
  for (int left = 0; left <= 6; ++left) {
    put_ini("option.ini", before);
    files.left = left;
    // Compared with the count before the save, as the refused round has already left a box.
    const size_t boxes = box_count();
    Choice c = every_key_changed();
    open_and_save(&c);
    if (left == 0) {
      EXPECT_EQ(folder.get("option.ini"), before);
      ASSERT_EQ(box_count(), boxes + 1);
      EXPECT_EQ(last_box().text, "Unable to write to " + folder.path() + "/option.ini.");
      EXPECT_EQ(last_box().caption, "Qzr");
      // Still on the keys of the start.
      EXPECT_TRUE(press(kModAlt, 'P'));
      EXPECT_FALSE(press(kModShift, 113));
    } else {
      EXPECT_EQ(folder.get("option.ini"), after) << left << " replaces taken";
      EXPECT_EQ(box_count(), boxes) << left << " replaces taken";
      EXPECT_TRUE(press(kModShift, 113)) << left << " replaces taken";
    }
  }
}

// Stands in for the main window and notes the calls in their order. The function stored_start must
// be set before the save, because calling an empty std::function throws.
struct FakeHotkeySettingsView final : HotkeySettingsView {
  explicit FakeHotkeySettingsView(Platform& platform) : window(platform.ui().create_form({.window_class = "Fake"})) {}
  void show_click_keys(const std::string& start, const std::string& stop) override {
    calls.push_back("keys " + start + " " + stop);
  }
  void reg_hotkeys() override { calls.push_back("register " + stored_start()); }

  std::unique_ptr<Form> window;
  std::function<std::string()> stored_start;
  std::vector<std::string> calls;
};

TEST_F(HotkeySettings, ASaveShowsTheClickKeysThenRegistersFromTheWrittenFile) {
  put_ini("option.ini", "[start]\r\nZ=SHIFT\r\nD=F2\r\n[stop]\r\nZ=SHIFT\r\nD=F3\r\n");
  ProgramState state;
  state.option_ini = std::make_unique<IniFile>(platform().files(), platform().codec(), folder.file("option.ini"));
  FakeHotkeySettingsView view(platform());
  // Reads the file at the moment of registration. Registering before the write would note the old
  // F2, so the entry with F4 proves the order.
  view.stored_start = [&] { return state.option_ini->read_string("start", "D", ""); };
  // There is no exit click here: Shift+F4 and Shift+F3 are accepted, and the save closes the
  // window itself.
  platform().on_modal = [&](Form& form) {
    platform().select(*form.find("cb_ma"), key("F9"));
    platform().select(*form.find("cb_mo"), key("F10"));
    platform().select(*form.find("ComboBox_a"), key("F4"));
    platform().click(*form.find("SpeedButton_open"));
  };
  TForm_hkset(platform(), state, *view.window, view).show_modal();
  EXPECT_EQ(view.calls, (std::vector<std::string>{"keys F9 F10", "register F4"}));
}

}  // namespace
}  // namespace qzr::testing
