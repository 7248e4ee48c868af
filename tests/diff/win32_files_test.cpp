// The Win32 backend's replacement of a file: its temporary files and the read-only attribute.
#include "platform/win32/files.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/errors.h"
#include "ini/ini_file.h"
#include "platform/temporary_names.h"
#include "platform/win32/codec.h"
#include "platform/win32/wide.h"

namespace qzr::win32 {
namespace {

class Win32Files : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_ = narrow(std::wstring(temp)) + "qzr_files_" + std::to_string(GetCurrentProcessId()) +
              "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    CreateDirectoryW(widen(folder_).c_str(), nullptr);
  }
  void TearDown() override {
    for (const std::string& name : files_.list(folder_)) {
      SetFileAttributesW(widen(path(name)).c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(widen(path(name)).c_str());
    }
    RemoveDirectoryW(widen(folder_).c_str());
  }
  std::string path(const std::string& name) const { return folder_ + "\\" + name; }
  void put(const std::string& name, const std::string& bytes) { ASSERT_TRUE(files_.replace(path(name), bytes)); }
  std::vector<std::string> names() {
    std::vector<std::string> n = files_.list(folder_);
    std::sort(n.begin(), n.end());
    return n;
  }

  Win32FileSystem files_;
  std::string folder_;
};

// Windows' profile functions refuse a read-only file; Wine would let the rename pass over it and
// drop the attribute.
TEST_F(Win32Files, ReadOnlyFileRefusesReplacementAndKeepsItsAttribute) {
  const std::string content = "[start]\r\nZ=CTRL\r\n[autotask]\r\nx=0\r\n";
  put("option.ini", content);
  ASSERT_TRUE(SetFileAttributesW(widen(path("option.ini")).c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(files_.replace(path("option.ini"), "[start]\r\n"));
  Win32Codec codec;
  IniFile ini(files_, codec, path("option.ini"));
  try {
    ini.write_string("autotask", "x", "1");
    ADD_FAILURE() << "no error";
  } catch (const AppError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + path("option.ini"));
  }
  EXPECT_EQ(files_.read(path("option.ini")), content);
  DWORD attributes = GetFileAttributesW(widen(path("option.ini")).c_str());
  EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(names(), std::vector<std::string>{"option.ini"});
}

// A process whose id an earlier, killed one had meets the names that one left, and still writes.
TEST_F(Win32Files, NamesLeftByAnEarlierProcessDoNotStopAReplacement) {
  const std::string pid = std::to_string(GetCurrentProcessId());
  constexpr int kLeft = 64;
  for (int n = 0; n < kLeft; ++n) {
    const std::wstring name = widen(path("option.ini." + pid + "-" + std::to_string(n) + ".tmp"));
    HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
  }
  for (int round = 0; round < 4; ++round)
    ASSERT_TRUE(files_.replace(path("option.ini"), "v" + std::to_string(round))) << round;
  EXPECT_EQ(files_.read(path("option.ini")), "v3");
  EXPECT_EQ(names().size(), kLeft + 1u);  // no temporary of ours left beside them
}

// Temporary files that a killed replacement left go; one that a replacement holds open stays,
// and so do other programs' files that look alike.
TEST_F(Win32Files, StaleTemporariesOfOursGoAndNothingElse) {
  const std::string stale = temporary_name("option.ini", 0x0123456789abcdefull);
  const std::string live = temporary_name("btask.ini", 0xfedcba9876543210ull);
  std::vector<std::string> others = {"option.ini", "option.ini.1234-0.tmp",
                                     "option.ini.~qzr0123.tmp", live};
  put(stale, "left by a kill");
  for (const std::string& name : others) put(name, "x");
  // As replace() holds its temporary file while writing it: no sharing.
  HANDLE held = CreateFileW(widen(path(live)).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  files_.remove_stale_temporaries(folder_);
  std::sort(others.begin(), others.end());
  EXPECT_EQ(names(), others);
  CloseHandle(held);
  files_.remove_stale_temporaries(folder_);
  EXPECT_FALSE(files_.exists(path(live)));
}

}  // namespace
}  // namespace qzr::win32
