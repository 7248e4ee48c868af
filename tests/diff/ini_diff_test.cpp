// Our INI engine against the Windows private-profile functions: the same operations on two
// copies of one file, through IniFile (Win32FileSystem + Win32Codec) and through
// GetPrivateProfileStringA / WritePrivateProfileStringA / GetPrivateProfileSectionNamesA,
// must give the same results and the same files.
//
// Run under Wine with code page 936 as the ANSI code page (LC_ALL=zh_CN.UTF-8), so that the A
// functions read the bytes as a Chinese Windows does. Wine keeps most of Windows' rules; where
// it does not, a case compares less, and says why:
//  - Wine drops blank lines and comment lines whenever it rewrites a file, and puts a new key
//    after a trailing comment (for Wine a comment line is a key): such files are compared
//    without their blank and comment lines.
//  - Wine rewrites every line of a file it changes (CRLF, "key=value"), so files with other line
//    ends or spacing are compared by their reads only.
//  - Wine reads a comment line as a key, finds the keys before the first section as section "",
//    cuts long values in the middle of a double-byte character and drops one character too many
//    from a quoted value longer than the buffer; those are left to the unit tests.
//  - Its profile cache trusts a file whose write time is unchanged: every case uses fresh names.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/int_conv.h"
#include "ini/file_encoding.h"
#include "ini/ini_file.h"
#include "platform/win32/codec.h"
#include "platform/win32/files.h"
#include "platform/win32/wide.h"

namespace qzr::win32 {
namespace {

struct Op {
  enum Kind { Read, ReadInt, Write, Erase, EraseKey, Names } kind;
  std::string section, key, value;  // value: the default of a read, the text of a write
  int32_t int_default = 0;
};

Op read(std::string s, std::string k, std::string d = "<d>") { return {Op::Read, s, k, d}; }
Op read_int(std::string s, std::string k, int32_t d = -99) { return {Op::ReadInt, s, k, "", d}; }
Op write(std::string s, std::string k, std::string v) { return {Op::Write, s, k, v}; }
Op erase(std::string s) { return {Op::Erase, s, "", ""}; }
Op erase_key(std::string s, std::string k) { return {Op::EraseKey, s, k, ""}; }
Op names() { return {Op::Names, "", "", ""}; }

enum class Compare {
  Exact,                  // the files byte for byte
  WithoutBlankOrComment,  // the files after dropping blank and comment lines (Wine drops them)
  ReadsOnly,              // only the results (Wine rewrites lines we keep)
};

struct Case {
  const char* what;
  std::optional<std::string> initial;  // code page 936 bytes; nothing: no file
  std::vector<Op> ops;
  Compare compare = Compare::Exact;
};

std::optional<std::string> read_file(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(h);
  return bytes;
}

void write_file(const std::wstring& path, const std::string& bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
}

std::string without_blank_or_comment_lines(const std::string& bytes) {
  std::string out;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = bytes.size();
    const std::string line = bytes.substr(pos, end - pos);
    const size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos && line[first] != ';') out += line + "\n";
    pos = end;
    if (pos < bytes.size()) pos += (bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n') ? 2 : 1;
  }
  return out;
}

// Printable form of bytes for failure messages.
std::string shown(const std::optional<std::string>& bytes) {
  if (!bytes) return "<no file>";
  std::string out;
  for (unsigned char c : *bytes) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c < 0x20 || c >= 0x7F) {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The read-integer rule of the program over a string read.
int32_t to_integer(std::string text, int32_t default_value) {
  if (text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.replace(0, 2, 1, '$');
  std::optional<int32_t> value = try_str_to_int(text);
  return value ? *value : default_value;
}

class IniDiff : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"qzr_ini_diff_" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder_.c_str(), nullptr);
  }
  void TearDown() override { RemoveDirectoryW(folder_.c_str()); }

  // The A functions read the Chinese cases' bytes in the ANSI code page: in any other than 936
  // they would compare the wrong text, so such a run fails them (ctest sets LC_ALL for it).
  static constexpr const char* kNeedsCodePage936 =
      "the ANSI code page must be 936: run under Wine with LC_ALL=zh_CN.UTF-8";

  // What the Windows API gives for one operation, as text to compare.
  std::string api(const Op& op, const std::string& path) {
    auto ansi = [&](const std::string& utf8) { return *codec_.to_cp936(utf8); };
    std::vector<char> buffer(1 << 20);
    switch (op.kind) {
      case Op::Read: {
        DWORD n = GetPrivateProfileStringA(ansi(op.section).c_str(), ansi(op.key).c_str(),
                                           ansi(op.value).c_str(), buffer.data(), 2048,
                                           path.c_str());
        return codec_.from_cp936(std::string(buffer.data(), n));
      }
      case Op::ReadInt: {
        DWORD n = GetPrivateProfileStringA(ansi(op.section).c_str(), ansi(op.key).c_str(), "",
                                           buffer.data(), 2048, path.c_str());
        return std::to_string(to_integer(codec_.from_cp936(std::string(buffer.data(), n)),
                                         op.int_default));
      }
      case Op::Write:
        return WritePrivateProfileStringA(ansi(op.section).c_str(), ansi(op.key).c_str(),
                                          ansi(op.value).c_str(), path.c_str())
                   ? "ok"
                   : "refused";
      case Op::Erase:
        return WritePrivateProfileStringA(ansi(op.section).c_str(), nullptr, nullptr, path.c_str())
                   ? "ok"
                   : "refused";
      case Op::EraseKey:
        return WritePrivateProfileStringA(ansi(op.section).c_str(), ansi(op.key).c_str(), nullptr, path.c_str())
                   ? "ok"
                   : "refused";
      case Op::Names: {
        DWORD n = GetPrivateProfileSectionNamesA(buffer.data(), static_cast<DWORD>(buffer.size()),
                                                 path.c_str());
        std::string list;
        for (const char* p = buffer.data(); p < buffer.data() + n && *p; p += strlen(p) + 1)
          list += codec_.from_cp936(p) + "|";
        return list;
      }
    }
    return {};
  }

  std::string ours(const Op& op, IniFile& ini) {
    try {
      switch (op.kind) {
        case Op::Read: return ini.read_string(op.section, op.key, op.value);
        case Op::ReadInt: return std::to_string(ini.read_integer(op.section, op.key, op.int_default));
        case Op::Write: ini.write_string(op.section, op.key, op.value); return "ok";
        case Op::Erase: ini.erase_section(op.section); return "ok";
        case Op::EraseKey: ini.write_strings(op.section, {{.key = op.key, .erase = true}}); return "ok";
        case Op::Names: {
          std::string list;
          for (const std::string& name : ini.read_section_names()) list += name + "|";
          return list;
        }
      }
    } catch (const std::exception&) {
      return "refused";
    }
    return {};
  }

  void run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      // Fresh names for every case: Wine's cache must never see a file twice.
      const std::wstring stem = folder_ + L"\\" + std::to_wstring(++serial_) + L"_";
      const std::wstring ours_path = stem + L"ours.ini", api_path = stem + L"api.ini";
      if (c.initial) {
        write_file(ours_path, *c.initial);
        write_file(api_path, *c.initial);
      }
      IniFile ini(files_, codec_, narrow(ours_path));
      const std::string api_ansi = narrow(api_path);  // the temporary folder's path is ASCII
      for (size_t i = 0; i < c.ops.size(); ++i) {
        EXPECT_EQ(ours(c.ops[i], ini), api(c.ops[i], api_ansi))
            << c.what << ", operation " << i << " (" << c.ops[i].section << "/" << c.ops[i].key
            << ")";
      }
      std::optional<std::string> ours_bytes = read_file(ours_path), api_bytes = read_file(api_path);
      if (c.compare == Compare::Exact) {
        EXPECT_EQ(shown(ours_bytes), shown(api_bytes)) << c.what;
      } else if (c.compare == Compare::WithoutBlankOrComment) {
        ASSERT_EQ(ours_bytes.has_value(), api_bytes.has_value()) << c.what;
        if (ours_bytes) {
          EXPECT_EQ(shown(without_blank_or_comment_lines(*ours_bytes)),
                    shown(without_blank_or_comment_lines(*api_bytes)))
              << c.what;
        }
      }
      DeleteFileW(ours_path.c_str());
      DeleteFileW(api_path.c_str());
    }
  }

  Win32FileSystem files_;
  Win32Codec codec_;
  std::wstring folder_;
  int serial_ = 0;
};

TEST_F(IniDiff, ReadsWithDefaults) {
  run({
      {"missing file", std::nullopt, {read("s", "a"), read("s", "a", ""), read_int("s", "a"), names()}},
      {"empty file", "", {read("s", "a"), names()}},
      {"missing section and key",
       "[s]\r\na=1\r\n",
       {read("t", "a"), read("s", "b"), read("s", "a"), read("s", "b", "x  "), read("s", "b", "  x")}},
      {"empty values",
       "[s]\r\na=\r\nb= \r\nc=\"\"\r\n",
       {read("s", "a"), read("s", "b"), read("s", "c"), read_int("s", "a")}},
      {"blanks around names and values",
       "[ s ]\r\n  a b  =  x  y  \r\n\tt\t=\tv\t\r\n",
       {read("s", "a b"), read(" s ", " a b "), read("s", "t"), read("S", "A B")}},
      {"quotes",
       "[s]\r\nd=\"x y\"\r\ns='x'\r\nm=\"x'\r\nl=\"\r\np=\"\"x\"\"\r\n",
       {read("s", "d"), read("s", "s"), read("s", "m"), read("s", "l"), read("s", "p")}},
      {"other line ends",
       "[s]\na=1\n[t]\rb=2\r[u]\r\nc=3",
       {read("s", "a"), read("t", "b"), read("u", "c"), names()}},
      {"lines without =, and = inside values",
       "[s]\r\nname3\r\nname4=a=b\r\n=novalue\r\n",
       {read("s", "name3"), read("s", "name4"), read("s", "")}},
      // Wine also finds the keys before the first section as section ""; Windows does not.
      {"keys before the first section",
       "a=1\r\n[s]\r\nb=2\r\n",
       {read("s", "a"), read("s", "b"), names()}},
      {"section lines",
       "[s] trailing text\r\na=1\r\n[u]v]\r\nb=2\r\n  [w]\r\nc=3\r\n[x\r\nd=4\r\n",
       {read("s", "a"), read("u]v", "b"), read("u", "b"), read("w", "c"), read("x", "d"),
        read("w", "d"), names()}},
  });
}

TEST_F(IniDiff, NamesMatchWithoutLetterCase) {
  run({
      {"reads", "[StArT]\r\nZ=CTRL\r\nKp=WM_LBUTTONUP\r\n",
       {read("start", "z"), read("START", "Z"), read("start", "KP"), read("start", "kp")}},
      {"values keep their case", "[s]\r\nkp=wm_lbuttondown\r\n", {read("s", "kp")}},
      {"writes replace in place with the file's spelling", "[Start]\r\nZ=CTRL\r\n",
       {write("START", "z", "ALT"), read("start", "Z"), write("start", "NEW", "1")}},
  });
}

TEST_F(IniDiff, DuplicateSectionsAndKeys) {
  run({
      {"reads take the first", "[s]\r\na=1\r\na=2\r\n[S]\r\na=3\r\nb=4\r\n",
       {read("s", "a"), read("s", "b"), names()}},
      {"writes change the first", "[s]\r\na=1\r\na=2\r\n[S]\r\na=3\r\nb=4\r\n",
       {write("s", "a", "x"), write("s", "b", "y"), read("s", "b"), names()}},
      {"erase takes the first", "[s]\r\na=1\r\n[t]\r\nb=2\r\n[s]\r\na=3\r\n",
       {erase("S"), read("s", "a"), names(), erase("s"), names()}},
  });
}

TEST_F(IniDiff, HexadecimalAndDecimalIntegers) {
  run({
      {"integers",
       "[s]\r\nh1=0x1\r\nh2=0X1f\r\nh3=0xFFFFFFFF\r\nh4=0x\r\nh5=0xZ\r\nd1=640\r\nd2=-5\r\n"
       "d3=+5\r\nd4=007\r\nn1=12abc\r\nn2=yes\r\nn3=\r\nn4=2147483648\r\n",
       {read_int("s", "h1"), read_int("s", "h2"), read_int("s", "h3"), read_int("s", "h4"),
        read_int("s", "h5"), read_int("s", "d1"), read_int("s", "d2"), read_int("s", "d3"),
        read_int("s", "d4"), read_int("s", "n1"), read_int("s", "n2"), read_int("s", "n3"),
        read_int("s", "n4"), read_int("s", "none")}},
  });
}

TEST_F(IniDiff, EraseSection) {
  run({
      {"middle", "[a]\r\nx=1\r\n[b]\r\ny=2\r\n[c]\r\nz=3\r\n", {erase("b"), names(), read("b", "y")}},
      {"first, keys before it stay", "k=0\r\n[a]\r\nx=1\r\n[b]\r\ny=2\r\n", {erase("a"), names()}},
      {"last", "[a]\r\nx=1\r\n[b]\r\ny=2\r\n", {erase("b"), names()}},
      {"only", "[a]\r\nx=1\r\ny=2\r\nc=3\r\nt=4\r\n", {erase("a"), names(), read("a", "x", "0")}},
      {"missing section", "[a]\r\nx=1\r\n", {erase("z"), names()}},
      {"then written again", "[a]\r\nx=1\r\n[b]\r\ny=2\r\n", {erase("a"), write("a", "x", "3"), names()}},
      {"with comments and blank lines", "[a]\r\nx=1\r\n;c\r\n\r\n[b]\r\n;d\r\ny=2\r\n\r\n[c]\r\nz=3\r\n",
       {erase("b"), names()}, Compare::WithoutBlankOrComment},
      // Windows leaves an empty file here; Wine leaves none. Reads agree either way.
      {"missing file", std::nullopt, {erase("a"), names(), read("a", "x")}, Compare::ReadsOnly},
  });
}

TEST_F(IniDiff, EraseKey) {
  run({
      {"a middle key", "[a]\r\nx=1\r\nv=2\r\nw=3\r\n", {erase_key("a", "v"), read("a", "v"), read("a", "w")}},
      {"the last key of the last section", "[a]\r\nx=1\r\n[b]\r\nv=2\r\n", {erase_key("b", "V"), names()}},
      {"the only key", "[a]\r\nv=2\r\n[b]\r\nx=1\r\n", {erase_key("a", "v"), names(), read("a", "v")}},
      {"a missing key", "[a]\r\nx=1\r\n", {erase_key("a", "v"), read("a", "x")}},
      {"a missing section", "[a]\r\nx=1\r\n", {erase_key("z", "v"), names()}},
      {"erased, then written again", "[a]\r\nv=1\r\nx=1\r\n", {erase_key("a", "v"), write("a", "v", "3")}},
  });
}

TEST_F(IniDiff, NewSectionsAndKeys) {
  run({
      {"a file built from nothing", std::nullopt,
       {write("App1", "key1", "string1"), write("App1", "key2", "string2"),
        write("App2", "key3", "string3"), write("App1", "key4", "string4"),
        write("App3", "key5", ""), read("App1", "key4"), names()}},
      {"btask.ini: one task written twice", std::nullopt,
       {write("a", "x", "1"), write("a", "y", "2"), write("a", "c", "3"), write("a", "t", "4"),
        write("a", "x", "5"), write("a", "y", "6"), write("a", "c", "7"), write("a", "t", "8"),
        names()}},
      {"new key into a section followed by others", "[s]\r\na=1\r\n[t]\r\nb=2\r\n",
       {write("s", "c", "3"), write("t", "d", "4"), write("u", "e", "5")}},
      {"new key into a section without keys", "[s]\r\n[t]\r\nb=2\r\n", {write("s", "a", "1")}},
      {"the same value again", "[s]\r\na = 1 \r\nb=2\r\n", {write("s", "a", "1"), read("s", "a")}},
      {"replace with longer and shorter values", "[s]\r\na=1\r\nb=2\r\n[t]\r\nc=3\r\n",
       {write("s", "a", "1000"), write("s", "b", ""), write("t", "c", "x")}},
      {"keys before the first section stay", "k=0\r\n[s]\r\na=1\r\n", {write("s", "k", "9"), read("s", "k")}},
      {"new key past blank lines and comments", "[s]\r\na=1\r\n\r\n;c\r\n[t]\r\n;d\r\n",
       {write("s", "b", "2"), write("t", "c", "3"), write("u", "d", "4")},
       Compare::WithoutBlankOrComment},
      {"the recorder's pattern", std::nullopt,
       {write("0", "x", "640"), write("0", "y", "400"), write("1", "kp", "WM_LBUTTONDOWN"),
        write("1", "kp", "WM_LBUTTONUP"), write("1", "x", "642"), write("1", "y", "401"),
        write("all", "value", "2"), read_int("all", "value"), read("1", "KP", "0")}},
  });
  // A folder that does not exist refuses both.
  IniFile ini(files_, codec_, narrow(folder_ + L"\\none\\a.ini"));
  EXPECT_EQ(ours(write("s", "a", "1"), ini), "refused");
  EXPECT_EQ(api(write("s", "a", "1"), narrow(folder_ + L"\\none\\a.ini")), "refused");
}

TEST_F(IniDiff, ValuesNearTheBufferSize) {
  std::string content = "[s]\r\n";
  for (size_t n : {2046u, 2047u, 2048u, 2049u, 3000u}) {
    content.append("v").append(std::to_string(n)).append("=");
    content.append(n, static_cast<char>('a' + n % 26)).append("\r\n");
  }
  run({
      {"long values", content,
       {read("s", "v2046"), read("s", "v2047"), read("s", "v2048"), read("s", "v2049"),
        read("s", "v3000")}},
      {"long values written", std::nullopt,
       {write("s", "a", std::string(2047, 'x')), write("s", "b", std::string(4000, 'y')),
        read("s", "a"), read("s", "b")}},
  });
}

TEST_F(IniDiff, CommentsAndBlankLines) {
  run({
      {"reads across them", "; head\r\n\r\n[s]\r\n; note=1\r\n\r\na=1 ; not a comment\r\n#b=2\r\n",
       {read("s", "a"), read("s", "#b"), names()}, Compare::WithoutBlankOrComment},
      {"writes beside them", "; head\r\n\r\n[s]\r\n; note=1\r\n\r\na=1\r\n\r\n",
       {write("s", "a", "2"), write("s", "b", "3"), erase("s"), write("s", "c", "4")},
       Compare::WithoutBlankOrComment},
  });
}

TEST_F(IniDiff, ChineseNamesAndValues) {
  ASSERT_EQ(GetACP(), 936u) << kNeedsCodePage936;
  run({
      {"written and read", std::nullopt,
       {write("中文", "键", "值"), write("中文", "无", "CTRL"), write("枫铃", "x", "按键"),
        read("中文", "键"), read("枫铃", "x"), names()}},
      {"read from the file", "[\xD6\xD0\xCE\xC4]\r\n\xBC\xFC=\xD6\xB5\r\n[\xB1\x5D]\r\na=1\r\n",
       {read("中文", "键"), read("盷", "a"), names(), write("盷", "a", "2"), erase("中文"), names()}},
  });
}

// Files that editors save with a byte-order mark: read as their text and written back in the
// encoding found. Windows itself recognises only the UTF-16LE mark; Wine recognises all three,
// as we do.
TEST_F(IniDiff, FilesWithAByteOrderMark) {
  ASSERT_EQ(GetACP(), 936u) << kNeedsCodePage936;
  using ini::FileEncoding;
  const std::string settings = "[start]\r\nZ=SHIFT\r\nD=F2\r\n[中文]\r\n键=值\r\n";
  for (FileEncoding e : {FileEncoding::Utf16LeBom, FileEncoding::Utf16BeBom, FileEncoding::Utf8Bom}) {
    const std::string initial = ini::encode_file(e, settings, "");
    const std::string what = "encoding " + std::to_string(static_cast<int>(e));
    run({
        {(what + ": reads").c_str(), initial,
         {read("start", "Z"), read("START", "d"), read("中文", "键"), read("中", "键"), names()}},
        {(what + ": a replaced value").c_str(), initial, {write("start", "Z", "CTRL"), read("start", "Z")}},
        {(what + ": a new key and section").c_str(), initial,
         {write("start", "X", "F12"), write("autotask", "x", "1"), write("中文", "新", "按键"), names()}},
        {(what + ": an erased section").c_str(), initial, {erase("start"), names()}},
    });
  }
}

// Another program holds both files open for reading, sharing reading and writing but not
// deletion: the rename of a replacement is refused, Windows' functions write in place, and so
// must we. A holder that shares no writing refuses both.
TEST_F(IniDiff, WritesPastAReaderThatSharesNoDeletion) {
  std::string content = "[first]\r\nkey=1\r\n";
  for (int i = 0; i < 400; ++i) {
    const std::string n = std::to_string(i);
    content.append("[").append(n).append("]\r\nx=").append(n).append("\r\n");
  }
  for (DWORD share : {DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}, DWORD{FILE_SHARE_READ}}) {
    const std::wstring stem = folder_ + L"\\held_" + std::to_wstring(++serial_) + L"_";
    const std::wstring ours_path = stem + L"ours.ini", api_path = stem + L"api.ini";
    write_file(ours_path, content);
    write_file(api_path, content);
    HANDLE held[2];
    held[0] = CreateFileW(ours_path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
    held[1] = CreateFileW(api_path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held[0], INVALID_HANDLE_VALUE);
    ASSERT_NE(held[1], INVALID_HANDLE_VALUE);
    IniFile ini(files_, codec_, narrow(ours_path));
    // Near the start of a large file: our engine replaces the file.
    EXPECT_EQ(ours(write("first", "key", "2"), ini), api(write("first", "key", "2"), narrow(api_path)))
        << "share mode " << share;
    EXPECT_EQ(ours(read("first", "key"), ini), api(read("first", "key"), narrow(api_path)));
    CloseHandle(held[0]);
    CloseHandle(held[1]);
    EXPECT_EQ(shown(read_file(ours_path)), shown(read_file(api_path))) << "share mode " << share;
    DeleteFileW(ours_path.c_str());
    DeleteFileW(api_path.c_str());
  }
}

// One file, both writers: every read of either sees the other's last write, also when the
// size stays the same (Win32FileSystem's stamps: size, write and change time, file identity).
TEST_F(IniDiff, EachSeesTheOthersChangesAtOnce) {
  const std::wstring path = folder_ + L"\\shared_" + std::to_wstring(++serial_) + L".ini";
  const std::string ansi = narrow(path);
  IniFile ini(files_, codec_, ansi);
  for (int round = 0; round < 50; ++round) {
    const std::string a = std::to_string(round % 10), b = std::to_string((round + 5) % 10);
    ini.write_string("s", "a", a);
    ASSERT_EQ(api(read("s", "a"), ansi), a) << round;
    ASSERT_EQ(api(write("s", "a", b), ansi), "ok");
    ASSERT_EQ(ini.read_string("s", "a", ""), b) << round;
    ASSERT_EQ(api(write("t", "k", a), ansi), "ok");
    ASSERT_EQ(ini.read_string("t", "k", ""), a) << round;
    ini.erase_section("t");
    ASSERT_EQ(api(read("t", "k"), ansi), "<d>") << round;
  }
  DeleteFileW(path.c_str());
}

// Another process puts other bytes of the same size in place right after our write, with our
// file's times: by rename (move) and by a rewrite in place (copy over it, which also copies the
// write time). GetFileAttributesExW then shows the same size and times; the next read must
// still see the new bytes, and the next write must go into the new file.
TEST_F(IniDiff, AnotherProcessReplacingTheFileWithSameSizeAndTimesIsSeen) {
  for (const wchar_t* command : {L"move", L"copy"}) {
    const std::wstring stem = folder_ + L"\\other_" + std::to_wstring(++serial_);
    const std::wstring path = stem + L".ini", other = stem + L"_new.ini";
    IniFile ini(files_, codec_, narrow(path));
    ini.write_string("s", "a", "1");
    write_file(other, "[s]\r\na=2\r\n");
    WIN32_FILE_ATTRIBUTE_DATA ours{}, before{}, after{};
    ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &ours));
    HANDLE h = CreateFileW(other.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(SetFileTime(h, &ours.ftCreationTime, &ours.ftLastAccessTime, &ours.ftLastWriteTime));
    CloseHandle(h);
    ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &before));

    std::wstring line = L"cmd.exe /c " + std::wstring(command) + L" /y \"" + other + L"\" \"" + path + L"\"";
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                               nullptr, &si, &pi));
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 30000), WAIT_OBJECT_0) << "cmd " << narrow(command);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    ASSERT_EQ(read_file(path), std::optional<std::string>("[s]\r\na=2\r\n")) << narrow(command);
    ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &after));
    EXPECT_EQ(after.nFileSizeLow, before.nFileSizeLow);
    EXPECT_EQ(CompareFileTime(&after.ftLastWriteTime, &before.ftLastWriteTime), 0) << narrow(command);

    EXPECT_EQ(ini.read_string("s", "a", ""), "2") << narrow(command);
    ini.write_string("t", "k", "v");
    EXPECT_EQ(read_file(path), std::optional<std::string>("[s]\r\na=2\r\n[t]\r\nk=v\r\n")) << narrow(command);
    DeleteFileW(path.c_str());
    DeleteFileW(other.c_str());
  }
}

}  // namespace
}  // namespace qzr::win32
