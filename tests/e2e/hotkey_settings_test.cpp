// The hotkey settings window: it opens on the stored choice, refuses the program's own
// combinations and equal playback keys without writing anything, and a save stores the new
// keys and moves the registrations to them.
#include <gtest/gtest.h>

#include <filesystem>

#include "driver/combo_box.h"
#include "driver/cp936.h"
#include "driver/handled.h"
#include "driver/input.h"
#include "driver/qzr_process.h"
#include "driver/script_file.h"
#include "driver/windows_of.h"

namespace qzr::e2e {
namespace {

const char kCaption[] = "热键设定";
const char kReserved[] = "该热键已被软件占用，请选择其它热键！";
const char kSameHotkey[] = "请不要把开始热键和结束热键设置成一样！";

const char kStored[] =
    "[start]\r\nZ=ALT\r\nD=P\r\n[stop]\r\nZ=CTRL\r\nD=B\r\n[ma]\r\na=F9\r\n[mo]\r\na=F10\r\n";

// The six lists, top to bottom, with what kStored selects in them.
struct List {
  const char* name;
  const char* stored;
};
const List kLists[] = {{"cb_ma", "F9"},       {"cb_mo", "F10"},     {"ComboBox_sta", "ALT"},
                       {"ComboBox_a", "P"},   {"ComboBox_sto", "CTRL"}, {"ComboBox_o", "B"}};

struct Combination {
  UINT modifiers;
  UINT vk;
  const char* name;
};

bool free_to_register(const Combination& c) { return hotkey_free(c.modifiers, c.vk); }

const Combination kStoredCombinations[] = {
    {kAlt, 'P', "Alt+P"}, {kCtrl, 'B', "Ctrl+B"}, {0, VK_F9, "F9"}, {0, VK_F10, "F10"}};
const Combination kSavedCombinations[] = {
    {kShift, VK_F2, "Shift+F2"}, {kCtrl, '5', "Ctrl+5"}, {0, VK_F7, "F7"}, {0, VK_F8, "F8"}};

class HotkeySettings : public testing::Test {
 protected:
  void start(const std::vector<ProgramFile>& files) {
    qzr_.emplace(files);
    ASSERT_TRUE(qzr_->wait_ready()) << qzr_->state();
  }
  std::wstring option_ini() const { return qzr_->folder() + L"\\option.ini"; }

  // Opens the window with one of the main window's two "热键设置" buttons.
  void open_with(const char* button) {
    HWND b = qzr_->control(button);
    ASSERT_TRUE(b) << "no button " << button;
    // Posted: the button's handler runs the modal window and returns only when it closes.
    PostMessageW(b, BM_CLICK, 0, 0);
    ASSERT_TRUE(wait_until([&] { return (window_ = visible_top_level_window(qzr_->pid(), L"TForm_hkset")); }))
        << "no settings window after " << button << "; " << qzr_->state();
    // The lists take the stored choice in the show handler, which runs after the window is shown.
    ASSERT_TRUE(posts_handled(*qzr_)) << qzr_->state();
    EXPECT_EQ(window_text(window_), kCaption);
    for (const auto& list : kLists) ASSERT_TRUE(control(list.name)) << "no list " << list.name;
  }
  HWND control(const char* name) const { return find_control(window_, name); }
  bool window_closed() const { return !IsWindow(window_) || !IsWindowVisible(window_); }
  void choose(const char* list, const std::string& item) {
    ASSERT_TRUE(select_combo_item(control(list), item)) << list << " has no item " << item;
  }
  void press(const char* button) {
    HWND b = control(button);
    ASSERT_TRUE(b) << "no button " << button;
    PostMessageW(b, BM_CLICK, 0, 0);
  }
  // The window closes inside the button's handler: what the handler does after that is done
  // once a message posted now has been handled.
  void wait_closed() {
    ASSERT_TRUE(wait_until([&] { return window_closed(); })) << qzr_->state();
    ASSERT_TRUE(posts_handled(*qzr_)) << qzr_->state();
  }
  // The same for the handler that showed a message box, once the box is answered.
  void wait_no_message_box() {
    ASSERT_TRUE(wait_until([&] { return qzr_->message_boxes().empty(); })) << qzr_->state();
    ASSERT_TRUE(posts_handled(*qzr_)) << qzr_->state();
  }

  std::optional<QzrProcess> qzr_;
  HWND window_ = nullptr;
};

TEST_F(HotkeySettings, BothButtonsOpenItOnTheStoredChoiceAndExitWritesNothing) {
  ASSERT_NO_FATAL_FAILURE(start({{"option.ini", to_cp936(kStored)}}));
  const auto before = read_bytes(option_ini());
  ASSERT_TRUE(before);
  // SpeedButton1 is on the settings tab, which is not the one shown; SpeedButton7 on the clicker tab.
  for (const char* button : {"SpeedButton1", "SpeedButton7"}) {
    SCOPED_TRACE(button);
    ASSERT_NO_FATAL_FAILURE(open_with(button));
    for (const auto& list : kLists) EXPECT_EQ(combo_selection(control(list.name)), list.stored) << list.name;
    EXPECT_EQ(combo_items(control("cb_ma")).size(), 48u);
    EXPECT_EQ(combo_items(control("ComboBox_sta")), (std::vector<std::string>{"无", "CTRL", "SHIFT", "ALT"}));
    // A changed choice left with "退出" is not kept.
    ASSERT_NO_FATAL_FAILURE(choose("ComboBox_a", "F2"));
    ASSERT_NO_FATAL_FAILURE(press("SpeedButton1"));
    ASSERT_NO_FATAL_FAILURE(wait_closed());
    EXPECT_EQ(read_bytes(option_ini()), before);
  }
  for (const auto& c : kStoredCombinations) EXPECT_FALSE(free_to_register(c)) << c.name << " released";
}

TEST_F(HotkeySettings, RefusesReservedAndEqualKeysWithoutWritingThenSaves) {
  for (const auto& c : kStoredCombinations) ASSERT_TRUE(free_to_register(c)) << c.name << " taken before";
  for (const auto& c : kSavedCombinations) ASSERT_TRUE(free_to_register(c)) << c.name << " taken before";
  ASSERT_NO_FATAL_FAILURE(start({{"option.ini", to_cp936(kStored)}}));
  ASSERT_NO_FATAL_FAILURE(open_with("SpeedButton7"));
  const auto before = read_bytes(option_ini());
  ASSERT_TRUE(before);
  ASSERT_NO_FATAL_FAILURE(choose("cb_ma", "F7"));
  ASSERT_NO_FATAL_FAILURE(choose("cb_mo", "F8"));

  struct Refusal {
    const char* start_mod;
    const char* start_key;
    const char* stop_mod;
    const char* stop_key;
    const char* message;
  };
  const Refusal refusals[] = {
      {"CTRL", "Q", "CTRL", "B", kReserved}, {"CTRL", "W", "CTRL", "B", kReserved},
      {"CTRL", "2", "CTRL", "B", kReserved}, {"ALT", "T", "CTRL", "B", kReserved},
      {"ALT", "F", "CTRL", "B", kReserved},  {"ALT", "P", "CTRL", "Q", kReserved},
      {"ALT", "P", "CTRL", "W", kReserved},  {"ALT", "P", "CTRL", "2", kReserved},
      {"ALT", "P", "ALT", "T", kReserved},   {"ALT", "P", "ALT", "F", kReserved},
      // Both reserved and equal: the reserved message comes first.
      {"CTRL", "Q", "CTRL", "Q", kReserved},
      {"无", "F5", "无", "F5", kSameHotkey}, {"SHIFT", "5", "SHIFT", "5", kSameHotkey},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(testing::Message() << r.start_mod << "+" << r.start_key << " / " << r.stop_mod << "+"
                                    << r.stop_key);
    ASSERT_NO_FATAL_FAILURE(choose("ComboBox_sta", r.start_mod));
    ASSERT_NO_FATAL_FAILURE(choose("ComboBox_a", r.start_key));
    ASSERT_NO_FATAL_FAILURE(choose("ComboBox_sto", r.stop_mod));
    ASSERT_NO_FATAL_FAILURE(choose("ComboBox_o", r.stop_key));
    ASSERT_NO_FATAL_FAILURE(press("SpeedButton_open"));
    auto box = qzr_->wait_message_box();
    ASSERT_TRUE(box) << qzr_->state();
    EXPECT_EQ(box->text, r.message);
    EXPECT_EQ(box->caption, "提醒！");
    EXPECT_TRUE(box->has_button(IDOK));
    EXPECT_FALSE(box->has_button(IDCANCEL));
    box->answer(IDOK);
    ASSERT_NO_FATAL_FAILURE(wait_no_message_box());
    EXPECT_EQ(read_bytes(option_ini()), before) << "written after a refusal";
    EXPECT_FALSE(window_closed()) << "the window closed after a refusal";
  }
  // Still on the old keys.
  for (const auto& c : kStoredCombinations) EXPECT_FALSE(free_to_register(c)) << c.name << " released";

  // Ctrl+5 is the task window's colour capture, not one of the reserved combinations.
  ASSERT_NO_FATAL_FAILURE(choose("ComboBox_sta", "SHIFT"));
  ASSERT_NO_FATAL_FAILURE(choose("ComboBox_a", "F2"));
  ASSERT_NO_FATAL_FAILURE(choose("ComboBox_sto", "CTRL"));
  ASSERT_NO_FATAL_FAILURE(choose("ComboBox_o", "5"));
  ASSERT_NO_FATAL_FAILURE(press("SpeedButton_open"));
  ASSERT_NO_FATAL_FAILURE(wait_closed());
  EXPECT_TRUE(qzr_->message_boxes().empty()) << qzr_->state();

  const auto after = read_bytes(option_ini());
  ASSERT_TRUE(after);
  const ScriptContents ini = parse_script(*after);
  const std::pair<std::pair<const char*, const char*>, const char*> stored[] = {
      {{"ma", "a"}, "F7"},     {{"mo", "a"}, "F8"},   {{"start", "Z"}, "SHIFT"},
      {{"start", "D"}, "F2"},  {{"stop", "Z"}, "CTRL"}, {{"stop", "D"}, "5"}};
  for (const auto& [key, value] : stored) {
    const ScriptSection* section = ini.section(key.first);
    ASSERT_TRUE(section) << "no section " << key.first << " in\n" << *after;
    EXPECT_EQ(section->value(key.second), std::optional<std::string>(value)) << key.first << "." << key.second;
  }
  EXPECT_EQ(qzr_->text("Label9"), "F7");
  EXPECT_EQ(qzr_->text("Label11"), "F8");
  for (const auto& c : kSavedCombinations) EXPECT_FALSE(free_to_register(c)) << c.name << " not registered";
  for (const auto& c : kStoredCombinations) EXPECT_TRUE(free_to_register(c)) << c.name << " still registered";
}

// Without option.ini every list opens empty, so both playback keys are empty and equal.
TEST_F(HotkeySettings, WithoutOptionsTheListsOpenEmptyAndASaveIsRefused) {
  ASSERT_NO_FATAL_FAILURE(start({}));
  const auto before = read_bytes(option_ini());  // the program may have made one at start
  ASSERT_NO_FATAL_FAILURE(open_with("SpeedButton7"));
  for (const auto& list : kLists) EXPECT_EQ(combo_selection(control(list.name)), "") << list.name;
  ASSERT_NO_FATAL_FAILURE(press("SpeedButton_open"));
  auto box = qzr_->wait_message_box();
  ASSERT_TRUE(box) << qzr_->state();
  EXPECT_EQ(box->text, kSameHotkey);
  box->answer(IDOK);
  ASSERT_NO_FATAL_FAILURE(wait_no_message_box());
  EXPECT_EQ(read_bytes(option_ini()), before);
  EXPECT_FALSE(window_closed()) << "the window closed after a refusal";
}

}  // namespace
}  // namespace qzr::e2e
