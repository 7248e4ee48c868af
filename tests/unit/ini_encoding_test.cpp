// Files that editors saved in UTF-8 or UTF-16 with a byte-order mark: read, and written back in
// the encoding they were found in; files without a mark hold code page 936.
#include <gtest/gtest.h>

#include "core/errors.h"
#include "ini/file_encoding.h"
#include "ini_fixture.h"

namespace qzr::testing {
namespace {

using ini::FileEncoding;

class IniEncoding : public IniTest {};

// UTF-8 text as the file's bytes in that encoding, mark included.
std::string in(FileEncoding encoding, const std::string& utf8) {
  return ini::encode_file(encoding, utf8, "");
}

constexpr FileEncoding kMarked[] = {FileEncoding::Utf8Bom, FileEncoding::Utf16LeBom,
                                    FileEncoding::Utf16BeBom};

const char* name(FileEncoding e) {
  switch (e) {
    case FileEncoding::Cp936: return "cp936";
    case FileEncoding::Utf8Bom: return "UTF-8";
    case FileEncoding::Utf16LeBom: return "UTF-16LE";
    case FileEncoding::Utf16BeBom: return "UTF-16BE";
  }
  return "?";
}

TEST_F(IniEncoding, MarksAreTheOnesEditorsWrite) {
  EXPECT_EQ(in(FileEncoding::Utf8Bom, "[s]"), "\xEF\xBB\xBF[s]");
  EXPECT_EQ(in(FileEncoding::Utf16LeBom, "[中]"), std::string("\xFF\xFE[\0\x2D\x4E]\0", 8));
  EXPECT_EQ(in(FileEncoding::Utf16BeBom, "[😀]"),
            std::string("\xFE\xFF\0[\xD8\x3D\xDE\x00\0]", 10));
}

TEST_F(IniEncoding, MarkedFilesReadAsTheirText) {
  const std::string text =
      "; saved by Notepad\r\n[start]\r\nZ=SHIFT\r\nD = F2\r\n[中文]\r\n键=值\r\n[中]\r\nA=1\r\n"
      "[s😀]\r\nk=é😀\r\n";
  for (FileEncoding e : kMarked) {
    put(in(e, text));
    auto ini = open();
    EXPECT_EQ(ini->read_string("start", "Z", ""), "SHIFT") << name(e);
    EXPECT_EQ(ini->read_string("START", "d", ""), "F2") << name(e);
    EXPECT_EQ(ini->read_string("中文", "键", ""), "值") << name(e);
    // "中" is E4 B8 AD in UTF-8: read as code page 936, AD would take the ']' as its trail byte.
    EXPECT_EQ(ini->read_string("中", "a", ""), "1") << name(e);
    EXPECT_EQ(ini->read_string("s😀", "K", ""), "é😀") << name(e);
    EXPECT_EQ(ini->read_section_names(), (std::vector<std::string>{"start", "中文", "中", "s😀"}))
        << name(e);
  }
}

TEST_F(IniEncoding, WritesKeepTheEncodingFound) {
  const std::string before = "[start]\r\nZ=SHIFT\r\n; hand-made\r\n[autotask]\r\nx=0\r\n";
  for (FileEncoding e : kMarked) {
    put(in(e, before));
    auto ini = open();
    ini->write_string("start", "Z", "CTRL");
    ini->write_string("start", "D", "F2");
    ini->write_string("autotask", "x", "1");
    ini->write_string("新", "名", "😀");  // nothing to refuse: the file holds any character
    ini->erase_section("autotask");
    EXPECT_EQ(get(), in(e, "[start]\r\nZ=CTRL\r\nD=F2\r\n; hand-made\r\n[新]\r\n名=😀\r\n"))
        << name(e);
    EXPECT_EQ(open()->read_string("新", "名", ""), "😀") << name(e);
  }
}

TEST_F(IniEncoding, FilesWithoutAMarkStayCodePage936) {
  put("[s]\r\na=1\r\n");
  open()->write_string("中文", "键", "值");
  EXPECT_EQ(get(), "[s]\r\na=1\r\n[\xD6\xD0\xCE\xC4]\r\n\xBC\xFC=\xD6\xB5\r\n");
  // A new file too; and code page 936 still refuses what it cannot hold.
  open("new.ini")->write_string("s", "a", "1");
  EXPECT_EQ(get("new.ini"), "[s]\r\na=1\r\n");
  EXPECT_THROW(open("new.ini")->write_string("s", "b", "😀"), AppError);
  EXPECT_EQ(get("new.ini"), "[s]\r\na=1\r\n");
}

// Bytes that make no character (F5..FF lead no UTF-8 sequence) cannot go into a UTF-16 file.
TEST_F(IniEncoding, BytesThatMakeNoCharacterAreRefusedInAUtf16File) {
  const std::string before = in(FileEncoding::Utf16LeBom, "[s]\r\na=1\r\n");
  for (const char* bad : {"\xFF\xBC\xBC", "\xF5\x80\x80\x80", "\xC0\xAF", "\xE4\xB8"}) {
    put(before);
    auto ini = open();
    EXPECT_THROW(ini->write_string("s", bad, "1"), AppError) << bad;
    EXPECT_THROW(ini->write_string(bad, "a", "1"), AppError) << bad;
    EXPECT_EQ(ini->read_string("s", bad, "<d>"), "<d>") << bad;
    EXPECT_EQ(get(), before) << bad;
  }
}

// What a file holds beyond clean text comes back as it was.
TEST_F(IniEncoding, OddBytesOfAUtf16FileSurviveAWrite) {
  struct Case {
    const char* what;
    std::string before, after;
  };
  using namespace std::string_literals;
  const std::string lone_surrogate = "\xFF\xFE[\0s\0]\0\r\0\n\0v\0=\0\x00\xD8\r\0\n\0"s;
  const std::string key_line_le = "k\0=\0""1\0\r\0\n\0"s;
  const Case cases[] = {
      {"an unpaired surrogate in a value", lone_surrogate, lone_surrogate + key_line_le},
      {"a last byte that makes no unit", "\xFF\xFE[\0s\0]\0\r\0\n\0!"s,
       "\xFF\xFE[\0s\0]\0\r\0\n\0"s + key_line_le + "!"},
      {"a mark alone", "\xFE\xFF", "\xFE\xFF\0[\0s\0]\0\r\0\n\0k\0=\0""1\0\r\0\n"s},
  };
  for (const Case& c : cases) {
    put(c.before);
    open()->write_string("s", "k", "1");
    EXPECT_EQ(get(), c.after) << c.what;
  }
}

// The recorder's tail writes keep a UTF-8 file's mark; a UTF-16 scratch file is written whole.
TEST_F(IniEncoding, ScratchWritesKeepTheEncodingFound) {
  for (FileEncoding e : kMarked) {
    put(in(e, "[0]\r\nx=1\r\n"));
    auto ini = open_scratch("a.ini");
    ini->write_integer("0", "y", 2);
    ini->write_integer("1", "x", 3);
    ini->write_integer("1", "x", 4);
    EXPECT_EQ(get(), in(e, "[0]\r\nx=1\r\ny=2\r\n[1]\r\nx=4\r\n")) << name(e);
    EXPECT_EQ(open()->read_integer("1", "x", 0), 4) << name(e);
  }
}

}  // namespace
}  // namespace qzr::testing
