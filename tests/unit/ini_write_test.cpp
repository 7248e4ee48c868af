// Writing: where WritePrivateProfileString puts lines, and that it leaves the rest alone.
#include <gtest/gtest.h>

#include <functional>

#include "core/errors.h"
#include "ini_fixture.h"

namespace qzr::testing {
namespace {

struct WriteCase {
  const char* what;
  std::string before;  // "<none>": no file
  std::function<void(IniFile&)> change;
  std::string after;
};

void write(IniFile& ini, const char* s, const char* k, const char* v) { ini.write_string(s, k, v); }

class IniWrite : public IniTest {
 protected:
  void run(const WriteCase& c) {
    if (c.before == "<none>")
      files_.remove(dir_.file("a.ini"));
    else
      put(c.before);
    c.change(*open());
    EXPECT_EQ(get(), c.after) << c.what;
  }
};

TEST_F(IniWrite, PlacesNewLinesAndRewritesOnlyTheChangedLine) {
  const WriteCase cases[] = {
      {"missing file is created", "<none>", [](IniFile& i) { write(i, "s", "a", "1"); },
       "[s]\r\na=1\r\n"},
      {"empty value", "<none>", [](IniFile& i) { write(i, "s", "a", ""); }, "[s]\r\na=\r\n"},
      {"names are trimmed, the value is not", "<none>",
       [](IniFile& i) { write(i, " s\t", "\ta ", " v "); }, "[s]\r\na= v \r\n"},
      {"new key after the last key line, before blanks and comments",
       "[s]\r\na=1\r\n\r\n;c\r\nodd\r\n[t]\r\nx=0\r\n",
       [](IniFile& i) { write(i, "s", "b", "2"); },
       "[s]\r\na=1\r\nb=2\r\n\r\n;c\r\nodd\r\n[t]\r\nx=0\r\n"},
      {"new key in a section without keys", "[s]\r\n\r\n[t]\r\n",
       [](IniFile& i) { write(i, "s", "a", "1"); }, "[s]\r\na=1\r\n\r\n[t]\r\n"},
      {"new key after a last line without line end", "[s]\r\na=1",
       [](IniFile& i) { write(i, "s", "b", "2"); }, "[s]\r\na=1\r\nb=2\r\n"},
      {"new key after a section line without line end", "[s]",
       [](IniFile& i) { write(i, "s", "a", "1"); }, "[s]\r\na=1\r\n"},
      {"new key in an LF file gets CRLF", "[s]\na=1\n[t]\n",
       [](IniFile& i) { write(i, "s", "b", "2"); }, "[s]\na=1\nb=2\r\n[t]\n"},
      {"new key after a CR line end", "[s]\ra=1\r",
       [](IniFile& i) { write(i, "s", "b", "2"); }, "[s]\ra=1\rb=2\r\n"},
      {"new section at the end, no blank line added", "[s]\r\na=1\r\n\r\n",
       [](IniFile& i) { write(i, "t", "b", "2"); }, "[s]\r\na=1\r\n\r\n[t]\r\nb=2\r\n"},
      {"new section after a last line without line end", "[s]\r\na=1",
       [](IniFile& i) { write(i, "t", "b", "2"); }, "[s]\r\na=1\r\n[t]\r\nb=2\r\n"},
      {"new section after a comment-only file", ";c",
       [](IniFile& i) { write(i, "t", "b", "2"); }, ";c\r\n[t]\r\nb=2\r\n"},
      {"empty file", "", [](IniFile& i) { write(i, "t", "b", "2"); }, "[t]\r\nb=2\r\n"},
      {"replace keeps every other byte", "x=0\r\n[s]\n  a = 1 \n;c\r\n\r\nb=2\r[t]\r\na=9\r\n",
       [](IniFile& i) { write(i, "s", "a", "3"); },
       "x=0\r\n[s]\na=3\n;c\r\n\r\nb=2\r[t]\r\na=9\r\n"},
      {"replace keeps the key's own spelling", "[S]\r\nKey=1\r\n",
       [](IniFile& i) { write(i, "s", "KEY", "2"); }, "[S]\r\nKey=2\r\n"},
      {"replace a last line without line end", "[s]\r\na=1",
       [](IniFile& i) { write(i, "s", "a", "22"); }, "[s]\r\na=22"},
      {"a longer and a shorter value", "[s]\r\na=1\r\nb=2\r\n[t]\r\n",
       [](IniFile& i) {
         write(i, "s", "a", "1000");
         write(i, "s", "b", "");
       },
       "[s]\r\na=1000\r\nb=\r\n[t]\r\n"},
      {"duplicates: the first section's first key is written",
       "[s]\r\na=1\r\na=2\r\n[s]\r\na=3\r\n", [](IniFile& i) { write(i, "S", "A", "x"); },
       "[s]\r\na=x\r\na=2\r\n[s]\r\na=3\r\n"},
      {"duplicates: a new key goes to the first section", "[s]\r\na=1\r\n[s]\r\nb=3\r\n",
       [](IniFile& i) { write(i, "s", "b", "x"); }, "[s]\r\na=1\r\nb=x\r\n[s]\r\nb=3\r\n"},
      {"keys before the first section are left alone", "a=1\r\n[s]\r\n",
       [](IniFile& i) { write(i, "s", "a", "2"); }, "a=1\r\n[s]\r\na=2\r\n"},
      {"a line without = is not the key", "[s]\r\na\r\n",
       [](IniFile& i) { write(i, "s", "a", "1"); }, "[s]\r\na=1\r\na\r\n"},
      {"a comment is not the key", "[s]\r\n;a=1\r\n",
       [](IniFile& i) { write(i, "s", ";a", "2"); }, "[s]\r\n;a=2\r\n;a=1\r\n"},
      {"the same value again changes nothing", "[s]\r\na = 1\r\n",
       [](IniFile& i) { write(i, "s", "a", "1"); }, "[s]\r\na = 1\r\n"},
      {"integers are written in decimal", "<none>",
       [](IniFile& i) {
         i.write_integer("autorun", "x", 1);
         i.write_integer("s", "n", -2147483647 - 1);
       },
       "[autorun]\r\nx=1\r\n[s]\r\nn=-2147483648\r\n"},
      {"Chinese text goes in as code page 936", "<none>",
       [](IniFile& i) { write(i, "中文", "键", "无"); }, "[\xD6\xD0\xCE\xC4]\r\n\xBC\xFC=\xCE\xDE\r\n"},
      {"an existing Chinese section is found", "[\xD6\xD0]\r\na=1\r\n",
       [](IniFile& i) { write(i, "中", "a", "2"); }, "[\xD6\xD0]\r\na=2\r\n"},
  };
  for (const WriteCase& c : cases) run(c);
}

TEST_F(IniWrite, SameValueWithIdenticalLineDoesNotTouchTheFile) {
  put("[s]\r\na=1\r\n");
  auto before = files_.stamp(dir_.file("a.ini"));
  open()->write_string("s", "a", "1");
  EXPECT_EQ(files_.stamp(dir_.file("a.ini")), before);
}

// Settings and tasks are replaced whole on every change (a new identity), so a kill or a power
// cut leaves the old file or the new one. Only in the scratch recording do appends and small
// changes in the last section (the recorder's writes) go in place at the end of the file.
TEST_F(IniWrite, OnlyTheScratchRecordingWritesItsEndInPlace) {
  const std::string options = "[start]\r\nZ=CTRL\r\n[autotask]\r\nx=0\r\n";
  struct Case {
    const char* what;
    std::string before;
    std::function<void(IniFile&)> change;
    bool scratch_replaced;  // settings files are always replaced
  };
  const Case cases[] = {
      {"replace in the first section", options, [](IniFile& i) { write(i, "start", "Z", "ALT"); }, true},
      {"new key in the first section", options, [](IniFile& i) { write(i, "start", "D", "F1"); }, true},
      {"erase the first section", options, [](IniFile& i) { i.erase_section("start"); }, true},
      {"replace in the last section", options, [](IniFile& i) { write(i, "autotask", "x", "1"); }, false},
      {"new key in the last section", options, [](IniFile& i) { write(i, "autotask", "y", "1"); }, false},
      {"new section", options, [](IniFile& i) { write(i, "autorun", "x", "1"); }, false},
      {"erase the last section", options, [](IniFile& i) { i.erase_section("autotask"); }, false},
      {"a large last section", "[s]\r\na=1\r\nb=" + std::string(5000, 'b') + "\r\n",
       [](IniFile& i) { write(i, "s", "a", "2"); }, true},
  };
  for (IniFile::Writes writes : {IniFile::Writes::Atomic, IniFile::Writes::ScratchTail}) {
    const bool scratch = writes == IniFile::Writes::ScratchTail;
    for (const Case& c : cases) {
      put(c.before);
      auto ini = open("a.ini", writes);
      auto before = files_.stamp(dir_.file("a.ini"));
      c.change(*ini);
      auto after = files_.stamp(dir_.file("a.ini"));
      ASSERT_TRUE(before && after) << c.what;
      EXPECT_EQ(after->identity != before->identity, scratch ? c.scratch_replaced : true)
          << c.what << (scratch ? " (scratch)" : " (settings)");
    }
  }
}

TEST_F(IniWrite, EraseSectionTakesItsLinesUpToTheNextSection) {
  const WriteCase cases[] = {
      {"middle section with comments and blanks", "[a]\r\nx=1\r\n[b]\r\ny=2\r\n;c\r\n\r\n[c]\r\nz=3\r\n",
       [](IniFile& i) { i.erase_section("B"); }, "[a]\r\nx=1\r\n[c]\r\nz=3\r\n"},
      {"first section, keys before it stay", "k=0\r\n[a]\r\nx=1\r\n[b]\r\n",
       [](IniFile& i) { i.erase_section("a"); }, "k=0\r\n[b]\r\n"},
      {"last section", "[a]\r\nx=1\r\n[b]\r\ny=2",
       [](IniFile& i) { i.erase_section("b"); }, "[a]\r\nx=1\r\n"},
      {"the only section", "[a]\r\nx=1\r\n", [](IniFile& i) { i.erase_section("a"); }, ""},
      {"only the first of duplicates", "[a]\r\nx=1\r\n[b]\r\n[a]\r\nx=2\r\n",
       [](IniFile& i) { i.erase_section("a"); }, "[b]\r\n[a]\r\nx=2\r\n"},
      {"missing section: nothing changes", "[a]\n x = 1\n",
       [](IniFile& i) { i.erase_section("z"); }, "[a]\n x = 1\n"},
      {"missing file: left empty", "<none>", [](IniFile& i) { i.erase_section("a"); }, ""},
      {"erase then write again", "[a]\r\nx=1\r\n[b]\r\ny=2\r\n",
       [](IniFile& i) {
         i.erase_section("a");
         i.write_string("a", "x", "3");
       },
       "[b]\r\ny=2\r\n[a]\r\nx=3\r\n"},
  };
  for (const WriteCase& c : cases) run(c);
}

TEST_F(IniWrite, EraseLeavesAnEmptySectionList) {
  put("[a]\r\nx=1\r\ny=2\r\nc=3\r\nt=4\r\n");
  auto ini = open();
  ini->erase_section("a");
  EXPECT_TRUE(ini->read_section_names().empty());
  EXPECT_EQ(ini->read_string("a", "x", "0"), "0");
}

TEST_F(IniWrite, TaskSectionWrittenTwiceStaysOneSectionInKeyOrder) {
  auto ini = open("btask.ini");
  for (int round = 0; round < 2; ++round)
    for (const char* key : {"x", "y", "c", "t"}) ini->write_string("a", key, std::to_string(round));
  EXPECT_EQ(get("btask.ini"), "[a]\r\nx=1\r\ny=1\r\nc=1\r\nt=1\r\n");
  EXPECT_EQ(ini->read_section_names(), std::vector<std::string>{"a"});
}

TEST_F(IniWrite, TextCodePage936CannotHoldIsRefusedWithItsName) {
  put("[s]\r\na=1\r\n");
  auto ini = open();
  struct Case {
    std::function<void()> write;
    std::string text;
  };
  const Case cases[] = {
      {[&] { ini->write_string("s😀", "a", "1"); }, "s😀"},
      {[&] { ini->write_string("s", "한", "1"); }, "한"},
      {[&] { ini->write_string("s", "a", "x😀y"); }, "x😀y"},
      {[&] { ini->write_integer("😀", "a", 1); }, "😀"},
      {[&] { ini->erase_section("😀"); }, "😀"},
  };
  for (const Case& c : cases) {
    try {
      c.write();
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const AppError& e) {
      EXPECT_EQ(std::string(e.what()), "“" + c.text + "”中有代码页 936 无法表示的字符，无法写入 " +
                                           dir_.file("a.ini"));
    }
  }
  EXPECT_EQ(get(), "[s]\r\na=1\r\n");
}

TEST_F(IniWrite, MissingFolderIsAnError) {
  IniFile ini(files_, codec_, dir_.file("none\\a.ini"));
  EXPECT_EQ(ini.read_string("s", "a", "d"), "d");
  for (const auto& write : std::vector<std::function<void()>>{
           [&] { ini.write_string("s", "a", "1"); }, [&] { ini.erase_section("s"); }}) {
    try {
      write();
      ADD_FAILURE() << "write to a missing folder succeeded";
    } catch (const AppError& e) {
      EXPECT_EQ(std::string(e.what()), "Unable to write to " + dir_.file("none\\a.ini"));
    }
  }
  EXPECT_FALSE(files_.exists(dir_.file("none")));
}

}  // namespace
}  // namespace qzr::testing
