// Writing: where WritePrivateProfileString puts lines, and that it leaves the rest alone.
#include <gtest/gtest.h>

#include <functional>

#include "core/errors.h"
#include "ini_fixture.h"

namespace qzr::testing {
namespace {

// One row of a table: the file's bytes before, one change made through an IniFile, and the bytes
// expected afterwards. The comparison covers the whole file, so `after` must spell out each line
// end and each untouched line.
struct WriteCase {
  const char* what;
  std::string before;  // "<none>": no file
  std::function<void(IniFile&)> change;
  std::string after;
};

// Takes the file first so that a table row can hold its change in a one-line lambda.
void write(IniFile& ini, const char* s, const char* k, const char* v) { ini.write_string(s, k, v); }

class IniWrite : public IniTest {
 protected:
  // Sets up the file before open() and reads it back only after the change. The object open()
  // returns is a temporary that is gone at the end of that statement, so get() sees what the
  // writer left on disk, not what it holds in memory.
  void run(const WriteCase& c) {
    // All rows of a table share one directory, so the file of the previous row has to be removed
    // here, or a "no file" row would start from old content.
    if (c.before == "<none>")
      files_.remove(dir_.file("a.ini"));
    else
      put(c.before);
    c.change(*open());
    EXPECT_EQ(get(), c.after) << c.what;
  }
};

// The rules the rows fix: a new key follows the last line that has a key and '=', or the section
// line if there is none. New lines end in CRLF even in an LF file. A replaced line keeps its own
// line end and the spelling of its key but loses the blanks around them, so "  a = 1 \n" becomes
// "a=3\n".
TEST_F(IniWrite, PlacesNewLinesAndRewritesOnlyTheChangedLine) {
  // In the row with "odd", that line has no '=' and ";c" is a comment, so neither counts as a key
  // line and b=2 lands directly after a=1. For the same reason the key ";a" does not match the
  // line ";a=1": the new ";a=2" goes under the section line.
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
         // Both writes go through one IniFile. The first makes the line of `a` three bytes longer,
         // so the second only hits `b` if the object's idea of where lines start has moved along
         // with the file.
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
         // The second integer is the smallest 32-bit value, written as a subtraction because
         // 2147483648 does not fit an int before the minus sign is applied.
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

// Comparing contents would not notice a rewrite with the same bytes, so the test compares the
// file's stamp from before and after. The stamp has to be taken after put(), which writes the file
// itself.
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
  // [start] is the first section and [autotask] the last, so the rows can aim the same kind of
  // change at either end of the file.
  const std::string options = "[start]\r\nZ=CTRL\r\n[autotask]\r\nx=0\r\n";
  struct Case {
    const char* what;
    std::string before;
    std::function<void(IniFile&)> change;
    // The expectation for ScratchTail only; the loop below expects a replacement in Atomic mode
    // whatever this says.
    bool scratch_replaced;  // settings files are always replaced
  };
  // With ScratchTail, a change in [start] replaces the file because [autotask] follows it, while
  // changes from [autotask] on keep the file's identity, even erasing it. Being last is not
  // enough, though: the final row changes one short key, but its section also holds a 5000-byte
  // value, and a replacement is expected.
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
      // Taken once the file is set up and opened, so only the change itself can alter the
      // identity.
      auto before = files_.stamp(dir_.file("a.ini"));
      c.change(*ini);
      auto after = files_.stamp(dir_.file("a.ini"));
      // Has to stop the test on failure, since the next statement dereferences both stamps.
      ASSERT_TRUE(before && after) << c.what;
      // A different identity means another file took the place of the old one; the same identity
      // means the bytes were changed in place.
      EXPECT_EQ(after->identity != before->identity, scratch ? c.scratch_replaced : true)
          << c.what << (scratch ? " (scratch)" : " (settings)");
    }
  }
}

// Counts the writes that reach the file: every replace and every write at its end.
class CountedWrites : public headless::PosixFileSystem {
 public:
  // Counts the call and then lets the real file system do it, so the resulting file can be checked
  // as well.
  bool replace(const std::string& path, const std::string& bytes) override {
    ++writes;
    return PosixFileSystem::replace(path, bytes);
  }
  // The count goes up before the outcome is known. A tail write that came to nothing and was
  // followed by a replace would therefore show as two writes, not one.
  TailWrite rewrite_tail_of(const std::string& path, const std::optional<FileStamp>& expected, uint64_t& identity,
                            uint64_t keep_bytes, const std::string& tail) override {
    ++writes;
    return PosixFileSystem::rewrite_tail_of(path, expected, identity, keep_bytes, tail);
  }
  int writes = 0;
};

// Several keys of several sections: the bytes that write_string of each in turn leaves, in one
// write (none where nothing changes), in both modes and whether or not the file is held whole.
TEST_F(IniWrite, EntriesLeaveTheFileAsKeyByKeyWritesInOneWrite) {
  // Six entries over four sections; the rows below meet them with sections in another order,
  // missing or duplicated.
  const std::vector<IniFile::Entry> hotkeys = {{"ma", "a", "F7"},      {"mo", "a", "F8"},   {"start", "Z", "SHIFT"},
                                               {"start", "D", "F2"},   {"stop", "Z", "CTRL"}, {"stop", "D", "5"}};
  // What `hotkeys` gives when written in list order to a new file. As the starting content of a
  // row it makes each entry a repetition, so no write at all is expected there.
  const std::string saved = "[ma]\r\na=F7\r\n[mo]\r\na=F8\r\n[start]\r\nZ=SHIFT\r\nD=F2\r\n[stop]\r\nZ=CTRL\r\nD=5\r\n";
  struct Case {
    const char* what;
    std::string before;  // "<none>": no file
    std::vector<IniFile::Entry> entries;
  };
  // Order within the list matters. With {"s","a","1"} followed by {"S","A","2"}, the second entry
  // finds the key of the first and `a` must end as 2. The entries for ";" and "a=b" are delicate
  // because their lines read back differently from how they were given: ";=all" is a comment, so
  // it cannot serve as the last key line when the next key is placed.
  const Case cases[] = {
      {"the shipped settings", "[ma]\r\na=F8\r\n[mo]\r\na=F9\r\n[start]\r\nZ=ALT\r\nD=1\r\n[stop]\r\nZ=ALT\r\nD=2\r\n",
       hotkeys},
      {"no file", "<none>", hotkeys},
      {"other sections first and another order",
       "[notes]\r\nn=1\r\n[start]\r\nZ=ALT\r\nD=P\r\n[stop]\r\nZ=CTRL\r\nD=B\r\n[ma]\r\na=F9\r\n[mo]\r\na=F10\r\n",
       hotkeys},
      {"keys and sections missing, no line end at the end", "[stop]\r\nD=B\r\n[start]\r\nZ=ALT", hotkeys},
      {"every value there already", saved, hotkeys},
      {"one value differs", "[ma]\r\na=F7\r\n[mo]\r\na=F8\r\n[start]\r\nZ=SHIFT\r\nD=F2\r\n[stop]\r\nZ=CTRL\r\nD=B\r\n",
       hotkeys},
      {"the first of duplicate sections", "[start]\r\nZ=ALT\r\n[stop]\r\n[start]\r\nD=P\r\n", hotkeys},
      {"the same key twice", "[s]\r\na=0\r\n", {{"s", "a", "1"}, {"S", "A", "2"}, {"t", "x", "3"}}},
      {"a key at the end of the section before the last, and a change in the last", "[a]\r\nx=1\r\n[b]\r\ny=2\r\n",
       {{"a", "new", "3"}, {"b", "y", "4"}}},
      {"a new section, then a key of it", "[a]\r\nx=1\r\n", {{"n", "k", "1"}, {"a", "x", "2"}, {"n", "j", "2"}}},
      {"new keys where the first reads as a comment", "[y]\r\nx=1\r\n", {{"s", ";", "all"}, {"s", "a", "y"}}},
      {"new keys where the first holds '='", "", {{"s", "a=b", "1"}, {"s", "a", "2"}}},
      {"a UTF-8 file with its mark", "\xEF\xBB\xBF[中]\r\na=1\r\n", {{"中", "a", "键"}, {"新", "b", "2"}}},
      {"Chinese text in code page 936", "<none>", {{"中文", "键", "无"}, {"ma", "a", "F7"}}},
  };
  // Runs each row in both write modes, and with the default limit for holding a file whole as well
  // as a limit of 0. The limit changes how the file is read, not what the result may be.
  for (IniFile::Writes writes : {IniFile::Writes::Atomic, IniFile::Writes::ScratchTail}) {
    for (size_t kept_whole : {IniFile::kKeptWholeUpTo, size_t{0}}) {
      for (const Case& c : cases) {
        const std::string how = std::string(c.what) + (writes == IniFile::Writes::Atomic ? ", settings" : ", scratch") +
                                (kept_whole == 0 ? ", not held whole" : "");
        // Both files are reset for each combination, because the run before left its own results
        // in them.
        for (const char* name : {"model.ini", "a.ini"}) {
          if (c.before == "<none>")
            files_.remove(dir_.file(name));
          else
            put(c.before, name);
        }
        {
          // The reference result comes from the code itself: one write_string per entry, on a copy
          // of the file. It uses the plain file system, so its writes are not counted.
          IniFile model(files_, codec_, dir_.file("model.ini"), writes, kept_whole);
          for (const IniFile::Entry& e : c.entries) model.write_string(e.section, e.key, e.value);
        }
        const std::string expected = get("model.ini");
        // A new counter for each run starts at 0, and it is declared before `ini` because `ini`
        // works through it and must not outlive it.
        CountedWrites counted;
        IniFile ini(counted, codec_, dir_.file("a.ini"), writes, kept_whole);
        ini.write_entries(c.entries);
        EXPECT_EQ(get(), expected) << how;
        EXPECT_EQ(counted.writes, expected == c.before ? 0 : 1) << how;
        // What the writer holds of the file afterwards is what a fresh look finds.
        IniFile fresh(files_, codec_, dir_.file("a.ini"));
        for (const IniFile::Entry& e : c.entries)
          EXPECT_EQ(ini.read_string(e.section, e.key, "<none>"), fresh.read_string(e.section, e.key, "<none>"))
              << how << ": " << e.section << "." << e.key;
        EXPECT_EQ(ini.read_section_names(), fresh.read_section_names()) << how;
      }
    }
  }
}

// A section runs from its own line to the next section line or the end of the file, so comments
// and blank lines in between go too, and keys ahead of the first section stay. Only the first
// section of the name is taken.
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
         // The write has to see the erase made just before through the same object. As [a] no
         // longer exists, it is made anew at the end, after [b], not in its old place.
         i.erase_section("a");
         i.write_string("a", "x", "3");
       },
       "[b]\r\ny=2\r\n[a]\r\nx=3\r\n"},
  };
  for (const WriteCase& c : cases) run(c);
}

TEST_F(IniWrite, AnErasedKeyTakesItsLineAndItsLineEndWithIt) {
  // Returns a change for a table row. The two pointers are captured by value and refer to string
  // literals, so the lambda stays valid after this call.
  auto erase = [](const char* section, const char* key) {
    return [=](IniFile& i) { i.write_strings(section, {{.key = key, .erase = true}}); };
  };
  // Erasing matches names as writing does, without letter case and only the first of two equal
  // keys, but unlike writing it never makes a missing section.
  const WriteCase cases[] = {
      {"a middle key", "[a]\r\nx=1\r\nv=2\r\nw=3\r\n", erase("a", "v"), "[a]\r\nx=1\r\nw=3\r\n"},
      {"names without letter case, indented", "[a]\r\n  V = 2\r\nx=1\r\n", erase("A", "v"), "[a]\r\nx=1\r\n"},
      {"a last line without its end", "[a]\r\nx=1\r\nv=2", erase("a", "v"), "[a]\r\nx=1\r\n"},
      {"a bare LF line end", "[a]\nv=2\nx=1\n", erase("a", "v"), "[a]\nx=1\n"},
      {"only the first of two", "[a]\r\nv=1\r\nv=2\r\n", erase("a", "v"), "[a]\r\nv=2\r\n"},
      {"the key of another section stays", "[b]\r\nv=1\r\n[a]\r\nx=1\r\n", erase("a", "v"),
       "[b]\r\nv=1\r\n[a]\r\nx=1\r\n"},
      {"no section: no section made", "[b]\r\nx=1\r\n", erase("a", "v"), "[b]\r\nx=1\r\n"},
      {"written and erased keys in one write", "[a]\r\nx=1\r\nv=5\r\nt=0\r\nn=1\r\n",
       [](IniFile& i) {
         // x is replaced where it stands, v and n disappear, and the new w follows t, the last key
         // line that remains once n is gone.
         i.write_strings("a", {{"x", "2"}, {.key = "v", .erase = true}, {"w", "30"}, {.key = "n", .erase = true}});
       },
       "[a]\r\nx=2\r\nt=0\r\nw=30\r\n"},
  };
  for (const WriteCase& c : cases) run(c);
}

// Unlike write_string and erase_section, which act on the first section of a name, a rename
// changes each duplicate. Only the name's own bytes are exchanged: "[ b ]" becomes "[ bb ]" with
// its blanks kept.
TEST_F(IniWrite, RenameSectionKeepsItsPlaceItsLinesAndEveryDuplicate) {
  const WriteCase cases[] = {
      {"middle section, spacing and keys kept", "[a]\r\nx=1\r\n[ b ]\r\ny=2\r\nnew=7\r\n;c\r\n[c]\r\n",
       [](IniFile& i) { i.rename_section("B", "bb"); }, "[a]\r\nx=1\r\n[ bb ]\r\ny=2\r\nnew=7\r\n;c\r\n[c]\r\n"},
      {"every section of the name", "[a]\r\nx=1\r\n[b]\r\n[a]\r\nx=2",
       [](IniFile& i) { i.rename_section("a", "z"); }, "[z]\r\nx=1\r\n[b]\r\n[z]\r\nx=2"},
      {"a name that is a prefix of another stays", "[ab]\r\n[a]\r\n",
       [](IniFile& i) { i.rename_section("a", "c"); }, "[ab]\r\n[c]\r\n"},
      {"missing section: nothing changes", "[a]\n x = 1\n",
       [](IniFile& i) { i.rename_section("z", "y"); }, "[a]\n x = 1\n"},
      {"Chinese names in code page 936", "[\xBD\xC5\xB1\xBE]\r\nx=1\r\n",
       [](IniFile& i) { i.rename_section("脚本", "新脚本"); }, "[\xD0\xC2\xBD\xC5\xB1\xBE]\r\nx=1\r\n"},
      {"a UTF-8 file stays UTF-8", "\xEF\xBB\xBF[脚本]\r\nx=1\r\n",
       [](IniFile& i) { i.rename_section("脚本", "新"); }, "\xEF\xBB\xBF[新]\r\nx=1\r\n"},
  };
  for (const WriteCase& c : cases) run(c);

  // Tested outside the table because a WriteCase compares contents only, while the point here is
  // whether the file exists.
  files_.remove(dir_.file("a.ini"));
  open()->rename_section("a", "b");
  EXPECT_FALSE(files_.exists(dir_.file("a.ini"))) << "a missing file is not made";
}

// The 200 numbered sections take 2580 bytes against a limit of 256 for holding the file whole, so
// the rename has to work on parts of the file that are not in memory.
TEST_F(IniWrite, RenameSectionOfALongFileRenamesSectionsItDoesNotHold) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "[" + std::to_string(i) + "]\r\nx=" + std::to_string(i) + "\r\n";
  put(text + "[all]\r\nvalue=200\r\n");
  IniFile ini(files_, codec_, dir_.file("a.ini"), IniFile::Writes::Atomic, 256);
  // Reads near the end first, so that the section renamed next lies far from the one just used.
  EXPECT_EQ(ini.read_integer("199", "x", -1), 199);
  ini.rename_section("3", "three");
  std::string expected = text;
  // The brackets are part of the search, so "[3]" cannot match inside "[13]" or "[30]".
  expected.replace(expected.find("[3]"), 3, "[three]");
  EXPECT_EQ(get(), expected + "[all]\r\nvalue=200\r\n");
  // The same object must find the section under its new name without being opened again.
  EXPECT_EQ(ini.read_integer("three", "x", -1), 3);
}

// The new name is refused with an exception before anything is written, so the old section line
// survives.
TEST_F(IniWrite, RenameToANameTheFileCannotHoldChangesNothing) {
  put("[a]\r\nx=1\r\n");
  EXPECT_THROW(open()->rename_section("a", "\xF0\x9F\x98\x80"), AppError);
  EXPECT_EQ(get(), "[a]\r\nx=1\r\n");
}

TEST_F(IniWrite, EraseLeavesAnEmptySectionList) {
  put("[a]\r\nx=1\r\ny=2\r\nc=3\r\nt=4\r\n");
  auto ini = open();
  // The reads that follow use the same object: with its only section erased, the list is empty and
  // the key falls back to the default.
  ini->erase_section("a");
  EXPECT_TRUE(ini->read_section_names().empty());
  EXPECT_EQ(ini->read_string("a", "x", "0"), "0");
}

TEST_F(IniWrite, TaskSectionWrittenTwiceStaysOneSectionInKeyOrder) {
  auto ini = open("btask.ini");
  // Round 0 creates the section and its four keys in this order; round 1 finds each key and
  // replaces its value in place, so the order stays x, y, c, t with all values 1.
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
  // The unencodable text comes in turn as section, key, value, the section of an integer and the
  // section to erase. The message quotes the whole argument, as in "x😀y", not just the character.
  const Case cases[] = {
      {[&] { ini->write_string("s😀", "a", "1"); }, "s😀"},
      {[&] { ini->write_string("s", "한", "1"); }, "한"},
      {[&] { ini->write_string("s", "a", "x😀y"); }, "x😀y"},
      {[&] { ini->write_integer("😀", "a", 1); }, "😀"},
      {[&] { ini->erase_section("😀"); }, "😀"},
  };
  for (const Case& c : cases) {
    // Caught by hand because the message is compared too; ADD_FAILURE lets the remaining cases run
    // when no error comes.
    try {
      c.write();
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const AppError& e) {
      EXPECT_EQ(std::string(e.what()), "“" + c.text + "”中有代码页 936 无法表示的字符，无法写入 " +
                                           dir_.file("a.ini"));
    }
  }
  // Checked once at the end: none of the refused calls may have left a trace in the file.
  EXPECT_EQ(get(), "[s]\r\na=1\r\n");
}

// Opening and reading a path in a missing folder is no error and gives the default. Writing and
// erasing throw, and neither creates the folder.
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
