// What option.ini sets up when the program starts: the task watcher and the hotkey labels.
#include <gtest/gtest.h>

#include <optional>

#include "driver/cp936.h"
#include "driver/qzr_process.h"

namespace qzr::e2e {
namespace {

// The playback labels keep this caption (followed by blanks) when no hotkey is configured.
const std::string kPlayLabelInitial = "结束录制  CTRl+W";
const std::string kTaskOn = "任务:已启", kTaskOff = "任务:未启";

struct StartupCase {
  const char* name;
  std::optional<std::string> option_ini;  // UTF-8; no file when empty
  std::string task_panel;
  std::string label9, label11;
  std::optional<std::string> hot1, hot2;  // empty: the initial caption
};

void PrintTo(const StartupCase& c, std::ostream* os) { *os << c.name; }

class Startup : public testing::TestWithParam<StartupCase> {};

void expect_play_label(QzrProcess& qzr, const char* name, const std::optional<std::string>& want) {
  const std::string text = qzr.text(name);
  if (want)
    EXPECT_EQ(text, *want) << name;
  else
    EXPECT_EQ(text.rfind(kPlayLabelInitial, 0), 0u) << name << " is \"" << text << "\"";
}

TEST_P(Startup, ShowsTheStateOfOptionIni) {
  const auto& c = GetParam();
  std::vector<ProgramFile> files;
  if (c.option_ini) files.push_back({"option.ini", to_cp936(*c.option_ini)});
  QzrProcess qzr(files);
  // The tray icon comes last in the start-up, so everything checked here is settled.
  ASSERT_TRUE(qzr.wait_ready()) << qzr.state();
  EXPECT_EQ(qzr.panel(0), "文件名:");
  EXPECT_EQ(qzr.panel(1), "帧数:");
  EXPECT_EQ(qzr.panel(2), c.task_panel);
  EXPECT_EQ(qzr.text("Label9"), c.label9);
  EXPECT_EQ(qzr.text("Label11"), c.label11);
  expect_play_label(qzr, "Label_hot1", c.hot1);
  expect_play_label(qzr, "Label_hot2", c.hot2);
}

const StartupCase kStartupCases[] = {
    {"NoOptionIni", std::nullopt, kTaskOff, "", "", std::nullopt, std::nullopt},
    {"AutotaskOneAndHotkeys",
     "[autotask]\r\nx=1\r\n[start]\r\nZ=SHIFT\r\nD=F2\r\n[stop]\r\nZ=无\r\nD=A\r\n"
     "[ma]\r\na=F9\r\n[mo]\r\na=F10\r\n",
     kTaskOn, "F9", "F10", "开始播放SHIFT+F2", "结束播放A"},
    {"AutotaskHexOne", "[autotask]\r\nx=0x1\r\n[start]\r\nZ=CTRL\r\nD=B\r\n[stop]\r\nZ=ALT\r\nD=F12\r\n",
     kTaskOn, "", "", "开始播放CTRL+B", "结束播放ALT+F12"},
    // Modifier texts compare exactly: "shift" and an empty one name no hotkey.
    {"AutotaskKeyMissing", "[autotask]\r\n[start]\r\nZ=shift\r\nD=F2\r\n[stop]\r\nZ=\r\nD=B\r\n",
     kTaskOff, "", "", std::nullopt, std::nullopt},
    {"AutotaskZero", "[autotask]\r\nx=0\r\n[stop]\r\nZ=SHIFT\r\nD=9\r\n", kTaskOff, "", "",
     std::nullopt, "结束播放SHIFT+9"},
    {"AutotaskTwo", "[autotask]\r\nx=2\r\n", kTaskOff, "", "", std::nullopt, std::nullopt},
    {"AutotaskWord", "[autotask]\r\nx=yes\r\n", kTaskOff, "", "", std::nullopt, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(OptionIni, Startup, testing::ValuesIn(kStartupCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qzr::e2e
