// Long scripts: the recorder's and the player's patterns on files of many thousand frames, and
// the index kept up to date by small changes agreeing with a fresh parse.
#include <random>

#include "ini_fixture.h"

namespace qzr::testing {
namespace {

class IniLarge : public IniTest {};

std::string frame_text(int i, bool with_kp) {
  std::string s = "[" + std::to_string(i) + "]\r\n";
  if (with_kp) s += "kp=WM_LBUTTONDOWN\r\n";
  s += "x=" + std::to_string(i % 1280) + "\r\ny=" + std::to_string(-(i % 800)) + "\r\n";
  return s;
}

TEST_F(IniLarge, RecorderWritesExactlyTheScriptThePlayerReads) {
  constexpr int kFrames = 3000;
  auto recorder = open_scratch("jb_rec.ini");
  std::string expected;
  for (int i = 0; i < kFrames; ++i) {
    const std::string section = std::to_string(i);
    bool with_kp = i % 7 == 3;
    if (with_kp) {
      // Several events in one frame: each replaces the one before.
      recorder->write_string(section, "kp", "WM_LBUTTONUP");
      recorder->write_string(section, "kp", "k65");
      recorder->write_string(section, "kp", "WM_LBUTTONDOWN");
    }
    recorder->write_integer(section, "x", i % 1280);
    recorder->write_integer(section, "y", -(i % 800));
    expected += frame_text(i, with_kp);
  }
  recorder->write_integer("all", "value", kFrames);
  expected += "[all]\r\nvalue=" + std::to_string(kFrames) + "\r\n";
  ASSERT_EQ(get("jb_rec.ini"), expected);

  auto player = open("jb_rec.ini");
  const int n = player->read_integer("all", "value", 0);
  ASSERT_EQ(n, kFrames);
  for (int i = 0; i < n; ++i) {
    const std::string section = std::to_string(i);
    ASSERT_EQ(player->read_integer(section, "x", 0), i % 1280) << i;
    ASSERT_EQ(player->read_integer(section, "y", 0), -(i % 800)) << i;
    ASSERT_EQ(player->read_string(section, "kp", "0"), i % 7 == 3 ? "WM_LBUTTONDOWN" : "0") << i;
  }
}

TEST_F(IniLarge, HundredThousandFrameScriptReadsAndGrows) {
  constexpr int kFrames = 100000;
  std::string content;
  for (int i = 0; i < kFrames; ++i) content += frame_text(i, i % 100 == 0);
  put(content, "big.ini");
  auto ini = open_scratch("big.ini");
  EXPECT_EQ(ini->read_integer("99999", "x", -1), 99999 % 1280);
  EXPECT_EQ(ini->read_string("50000", "kp", "0"), "WM_LBUTTONDOWN");
  EXPECT_EQ(ini->read_string("50001", "KP", "0"), "0");
  EXPECT_EQ(ini->read_integer("100000", "x", -1), -1);

  ini->write_string("100000", "kp", "WM_RBUTTONUP");
  ini->write_integer("100000", "x", 5);
  ini->write_integer("100000", "y", 6);
  ini->write_integer("all", "value", kFrames + 1);
  content += "[100000]\r\nkp=WM_RBUTTONUP\r\nx=5\r\ny=6\r\n[all]\r\nvalue=100001\r\n";
  ASSERT_EQ(get("big.ini"), content);

  // A change in the middle of a large file replaces it whole.
  ini->write_integer("3", "x", 77777);
  content.replace(content.find("x=3\r\n", content.find("[3]")), 3, "x=77777");
  ASSERT_EQ(get("big.ini"), content);
  EXPECT_EQ(open("big.ini")->read_integer("3", "x", 0), 77777);
  EXPECT_EQ(ini->read_section_names().size(), static_cast<size_t>(kFrames + 2));
}

TEST_F(IniLarge, SectionWithThousandsOfKeysFindsTheFirstOfEach) {
  std::string content = "[big]\r\n";
  for (int i = 0; i < 5000; ++i) content += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
  content += "key17=dup\r\n";
  put(content);
  auto ini = open();
  EXPECT_EQ(ini->read_string("big", "KEY17", ""), "17");
  EXPECT_EQ(ini->read_string("big", "key4999", ""), "4999");
  EXPECT_EQ(ini->read_string("big", "key5000", "none"), "none");
  ini->write_string("big", "key5000", "new");
  EXPECT_EQ(ini->read_string("big", "key5000", ""), "new");
  ini->write_string("big", "key0", "zero");
  EXPECT_EQ(ini->read_string("big", "Key0", ""), "zero");
  EXPECT_EQ(open()->read_string("big", "key0", ""), "zero");
}

// Random changes through one long-lived object, each checked against a fresh object that parses
// the file from scratch: the index updated by tail rewrites must never drift from the file.
TEST_F(IniLarge, IndexKeptByChangesAgreesWithAFreshParse) {
  std::mt19937 random(12345);
  const std::vector<std::string> keys = {"x", "y", "kp", "K", "value"};
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::string content;
  for (int i = 0; i < 40; ++i) content += frame_text(i, i % 3 == 0) + (i % 5 ? "" : ";note\r\n\r\n");
  content += "odd line";
  put(content);
  auto ini = open_scratch("a.ini");
  for (int step = 0; step < 1500; ++step) {
    // Mostly the last few sections, as the recorder does; now and then anywhere.
    int sections = 45;
    std::string section = std::to_string(pick(4) ? sections - 1 - pick(8) : pick(sections));
    std::string key = keys[static_cast<size_t>(pick(static_cast<int>(keys.size())))];
    int what = pick(10);
    if (what < 7)
      ini->write_string(section, key, std::string(static_cast<size_t>(pick(6)), 'v') + std::to_string(step));
    else if (what < 9)
      ini->read_string(section, key, "");
    else
      ini->erase_section(section);

    auto fresh = open();
    ASSERT_EQ(ini->read_section_names(), fresh->read_section_names()) << step;
    for (int s = 0; s < sections; s += 1 + pick(3))
      for (const std::string& k : keys)
        ASSERT_EQ(ini->read_string(std::to_string(s), k, "<d>"),
                  fresh->read_string(std::to_string(s), k, "<d>"))
            << "step " << step << " [" << s << "] " << k;
  }
}

}  // namespace
}  // namespace qzr::testing
