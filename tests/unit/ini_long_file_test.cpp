// Files above the size kept whole: the engine holds only where sections start, the last section
// and the section last read. A small limit makes small files take that path; every answer must
// be the one the whole-file path gives.
#include <random>

#include "ini/section_table.h"
#include "ini_fixture.h"

namespace qzr::testing {
namespace {

// Small INI files go through the engine's long-file path here and are checked against literal text
// or against a second object that parses the file whole. With the limit at 16 bytes a script
// crosses it quickly: the recorder's first write, [0] with kp=WM_LBUTTONUP, already makes 22
// bytes. Tests that change the file behind a reader first let it read once, so that it holds
// section offsets that can go stale.
constexpr size_t kLongFrom = 16;

class IniLongFile : public IniTest {
 protected:
  std::unique_ptr<IniFile> open_long(const std::string& name = "a.ini",
                                     IniFile::Writes writes = IniFile::Writes::Atomic) {
    return std::make_unique<IniFile>(files_, codec_, dir_.file(name), writes, kLongFrom);
  }
};

TEST_F(IniLongFile, ReadsKeepEveryRuleOfNames) {
  // Three sections fold to the name s, and [ t  x ] differs from [T X] by its inner blanks as well
  // as case, so a lookup must trim the ends but leave the middle alone.
  const std::string content =
      "k=before\r\n[S]\r\na=1\r\nA=dup\r\n;c=comment\r\n[ t  x ]\r\nb= 2 \r\n[s]\r\na=later\r\n"
      "[\xD6\xD0]\r\nv=\xCE\xC4\r\n[]\r\ne=empty\r\n[T X]\r\nb=3\r\n[last]\r\nz=\"q\"\r\n[S]\r\na=last dup";
  put(content);
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {"s", "A", "1"},       {" S ", "a", "1"},     {"t  x", "b", "2"},     {"T  X", "B", "2"},
      {"T X", "b", "3"},     {"中", "v", "文"},     {"last", "z", "q"},     {"s", "c", "<d>"},
      {"none", "a", "<d>"},  {"", "e", "empty"},    {"LAST", "y", "<d>"},
  };
  auto ini = open_long();
  auto whole = open();
  for (const Case& c : cases) {
    EXPECT_EQ(ini->read_string(c.section, c.key, "<d>"), c.expected) << c.section << " " << c.key;
    EXPECT_EQ(whole->read_string(c.section, c.key, "<d>"), c.expected) << c.section << " " << c.key;
  }
  // File order, letter case and duplicates are kept, so S, s and S all appear; [] is left out,
  // though its key e can be read above.
  const std::vector<std::string> names = {"S", "t  x", "s", "中", "T X", "last", "S"};
  EXPECT_EQ(ini->read_section_names(), names);
}

TEST_F(IniLongFile, RecorderAndPlayerPatternsMakeAndReadTheScript) {
  auto recorder = open_long("jb_rec.ini", IniFile::Writes::ScratchTail);
  std::string expected;
  for (int i = 0; i < 300; ++i) {
    const std::string section = std::to_string(i);
    // kp is written before x and y because new keys join a section in call order. The second write
    // replaces the first, so frame 5 becomes kp=WM_LBUTTONDOWN, x=5, y=-5.
    if (i % 5 == 0) {
      recorder->write_string(section, "kp", "WM_LBUTTONUP");
      recorder->write_string(section, "kp", "WM_LBUTTONDOWN");
    }
    recorder->write_strings(section, {{"x", std::to_string(i)}, {"y", std::to_string(-i)}});
    expected += "[" + section + "]\r\n" + (i % 5 == 0 ? "kp=WM_LBUTTONDOWN\r\n" : "") + "x=" +
                std::to_string(i) + "\r\ny=" + std::to_string(-i) + "\r\n";
  }
  recorder->write_integer("all", "value", 300);
  recorder->write_integer("all", "value", 301);
  expected += "[all]\r\nvalue=301\r\n";
  ASSERT_EQ(get("jb_rec.ini"), expected);

  auto player = open_long("jb_rec.ini");
  ASSERT_EQ(player->read_integer("all", "value", 0), 301);
  // The count says 301 but the last section is 299, so the final round checks that each key of a
  // missing frame falls back to its own default.
  for (int i = 0; i < 301; ++i) {
    const auto frame = player->read_strings(std::to_string(i), {{"x", ""}, {"y", ""}, {"kp", "0"}});
    const std::vector<std::string> want =
        i < 300 ? std::vector<std::string>{std::to_string(i), std::to_string(-i), i % 5 == 0 ? "WM_LBUTTONDOWN" : "0"}
                : std::vector<std::string>{"", "", "0"};
    ASSERT_EQ(frame, want) << i;
  }
}

TEST_F(IniLongFile, WritesGoToTheFirstSectionOfANameWhereverItIs) {
  put("[all]\r\nvalue=1\r\n[0]\r\nx=1\r\n[1]\r\nx=2\r\n");
  auto recorder = open_long("a.ini", IniFile::Writes::ScratchTail);
  recorder->write_string("2", "x", "3");
  recorder->write_string("ALL", "value", "3");  // the first [all], not a new one at the end
  // The 5 bytes of the new y line push [1] from offset 26 to 31 and [2] from 36 to 41; the later
  // write to [1] needs the moved offset.
  recorder->write_string("0", "y", "4");
  EXPECT_EQ(get(), "[all]\r\nvalue=3\r\n[0]\r\nx=1\r\ny=4\r\n[1]\r\nx=2\r\n[2]\r\nx=3\r\n");
  recorder->write_string("1", "x", "5");
  recorder->erase_section("2");
  recorder->erase_section("0");
  recorder->write_string("9", "x", "9");
  EXPECT_EQ(get(), "[all]\r\nvalue=3\r\n[1]\r\nx=5\r\n[9]\r\nx=9\r\n");
  EXPECT_EQ(recorder->read_string("1", "x", ""), "5");
  EXPECT_EQ(recorder->read_string("0", "x", "gone"), "gone");
  EXPECT_EQ(recorder->read_section_names(), (std::vector<std::string>{"all", "1", "9"}));
}

TEST_F(IniLongFile, SectionChangedByAnotherProcessIsReadAnew) {
  put("[0]\r\nx=1\r\n[1]\r\nx=2\r\n[all]\r\nvalue=2\r\n");
  auto player = open_long();
  ASSERT_EQ(player->read_string("0", "x", ""), "1");
  ASSERT_EQ(player->read_string("1", "x", ""), "2");
  // Section 0 grows in front of the others, so every offset the index knew moves.
  put("[0]\r\nx=1000000\r\n[1]\r\nx=2\r\n[all]\r\nvalue=2\r\n");
  // [1] now starts at 16 instead of 10, and offset 10 falls among the digits of section 0.
  EXPECT_EQ(player->read_string("1", "x", ""), "2");
  EXPECT_EQ(player->read_string("0", "x", ""), "1000000");
  // The two frames swap places and [all] vanishes, so a name the index knew must now count as
  // missing.
  put("[1]\r\nx=7\r\n[0]\r\nx=8\r\n");
  EXPECT_EQ(player->read_string("0", "x", ""), "8");
  EXPECT_EQ(player->read_string("all", "value", "none"), "none");
}

// Changes the file just before the first read of a piece of it that it is armed for: the index
// was proven a moment before, and the piece now lies elsewhere.
class ChangingBeforeRead : public headless::PosixFileSystem {
 public:
  // Not owned. Set dir, path and replacement before armed, since read_range uses them unchecked.
  const TempFolder* dir = nullptr;
  std::string path, replacement;
  bool armed = false;
  std::optional<std::string> read_range(const std::string& p, uint64_t offset, size_t size) override {
    if (armed && p == path) {
      // Disarmed before the change, so the file is swapped once and any further read sees stable
      // content.
      armed = false;
      dir->put("a.ini", replacement);
    }
    return PosixFileSystem::read_range(p, offset, size);
  }
};

TEST_F(IniLongFile, ChangeBetweenTheLookAndTheReadIsNotReadAsTheOldSection) {
  ChangingBeforeRead files;
  files.dir = &dir_;
  files.path = dir_.file("a.ini");
  put("[0]\r\nx=1\r\n[1]\r\nx=2\r\n[2]\r\nx=3\r\n");
  // Built directly because open_long would pass the fixture's files_ and bypass the hook.
  IniFile player(files, codec_, files.path, IniFile::Writes::Atomic, kLongFrom);
  // Builds the index and leaves [2] as the section last read, so [1] must be fetched from the file
  // next.
  ASSERT_EQ(player.read_string("2", "x", ""), "3");
  // Where [1] was there is now a later [1]; the first one is at the start.
  files.replacement = "[1]\r\nx=4\r\n[1]\r\nx=9\r\n[2]\r\nx=55\r\n";
  // In both versions a [1] starts at offset 10, so finding the right header there proves nothing:
  // the stale offset would give 9.
  files.armed = true;
  EXPECT_EQ(player.read_string("1", "x", "<d>"), "4");
  EXPECT_FALSE(files.armed);
}

// Random changes through a long-path object, each checked against a fresh whole-file object.
TEST_F(IniLongFile, ChangesAgreeWithAFreshWholeParse) {
  std::mt19937 random(777);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const std::vector<std::string> keys = {"x", "Y", "kp"};
  std::string content = ";head\r\n";
  // i % 9 repeats the names 0, 1 and 2; [0] comes first with x=0 and again with x=9.
  for (int i = 0; i < 12; ++i) content += "[" + std::to_string(i % 9) + "]\r\nx=" + std::to_string(i) + "\r\n";
  put(content);
  // The Atomic round starts from the file the ScratchTail round left.
  for (IniFile::Writes writes : {IniFile::Writes::ScratchTail, IniFile::Writes::Atomic}) {
    auto ini = open_long("a.ini", writes);
    for (int step = 0; step < 400; ++step) {
      const int sections = 14;
      // Two picks in three land on 11 to 13, names the starting file lacks, so sections are added
      // and erased near the end.
      const std::string section = std::to_string(pick(3) ? sections - 1 - pick(3) : pick(sections));
      const std::string& key = keys[static_cast<size_t>(pick(3))];
      const int what = pick(12);
      if (what < 8)
        ini->write_string(section, key, std::to_string(step));
      else if (what < 11)
        ini->read_string(section, key, "");
      else
        ini->erase_section(section);
      auto fresh = open();
      ASSERT_EQ(ini->read_section_names(), fresh->read_section_names()) << step;
      for (int s = 0; s < sections; ++s)
        for (const std::string& k : keys)
          ASSERT_EQ(ini->read_string(std::to_string(s), k, "<d>"), fresh->read_string(std::to_string(s), k, "<d>"))
              << "step " << step << " [" << s << "] " << k;
    }
  }
}

TEST(SectionTable, StartsBeyondFourGigabytesAndTruncation) {
  ini::SectionTable table;
  // The third start is the largest that fits 32 bits, the fourth needs a 33rd, and the fifth skips
  // a whole multiple of 2^32.
  const std::vector<uint64_t> starts = {0, 10, (1ull << 32) - 1, (1ull << 32) + 5, (3ull << 32) + 1, (3ull << 32) + 2};
  auto never = [](uint32_t) { return false; };
  for (size_t i = 0; i < starts.size(); ++i) table.add(starts[i], "s" + std::to_string(i), never);
  for (size_t i = 0; i < starts.size(); ++i) EXPECT_EQ(table.start(static_cast<uint32_t>(i + 1)), starts[i]) << i;
  // Ordinals count from 1, so this drops 4 to 6 and keeps s0 to s2; the callback turns an ordinal
  // back into its name.
  table.truncate(4, [](uint32_t o) { return "s" + std::to_string(o - 1); });
  EXPECT_EQ(table.count(), 3u);
  // Lower than the dropped starts at 3 * 2^32, so nothing of their high part may linger.
  table.add((2ull << 32) + 7, "s5", never);
  EXPECT_EQ(table.start(4), (2ull << 32) + 7);
  EXPECT_EQ(table.start(3), starts[2]);
  auto is = [&](uint32_t) { return true; };
  EXPECT_EQ(table.find("s5", is), 4u);
  // 0 means not found: s3 held ordinal 4, which is now s5's, and must stay lost although the
  // callback accepts every ordinal.
  EXPECT_EQ(table.find("s3", is), 0u);
}

}  // namespace
}  // namespace qzr::testing
