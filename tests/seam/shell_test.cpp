// The shell's answers about paths for programs that take ANSI file names, on the real backend:
// what the code page holds, short names, the temporary folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>

#include "platform/win32/shell.h"
#include "platform/win32/wide.h"

namespace qzr::seam {
namespace {

namespace fs = std::filesystem;

TEST(Shell, TheCodePageHoldsAsciiAndChineseOnlyWhereItIs936) {
  win32::Win32Shell shell;
  EXPECT_TRUE(shell.ansi_code_page_holds("C:\\QZR\\plain.chm"));
  EXPECT_TRUE(shell.ansi_code_page_holds(""));
  const UINT acp = GetACP();
  EXPECT_EQ(shell.ansi_code_page_holds("枫铃按键帮助文档.CHM"), acp == 936 || acp == CP_UTF8) << "code page " << acp;
  // A character no code page but UTF-8 holds.
  EXPECT_EQ(shell.ansi_code_page_holds("\xF0\x9F\x98\x80.chm"), acp == CP_UTF8);
}

TEST(Shell, TheTemporaryFolderEndsInASeparatorAndExists) {
  win32::Win32Shell shell;
  const std::string temp = shell.temp_folder();
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(temp.back(), '\\');
  EXPECT_TRUE(fs::is_directory(win32::widen(temp)));
}

TEST(Shell, AChineseNameHasAnAsciiShortNameForTheSameFile) {
  win32::Win32Shell shell;
  const fs::path folder = fs::temp_directory_path() / ("qzr shell " + std::to_string(GetCurrentProcessId()));
  fs::create_directories(folder);
  const fs::path file = folder / L"枫铃按键帮助文档.CHM";
  std::ofstream(file, std::ios::binary) << "ITSF";
  const std::string long_path = win32::narrow(file.wstring());

  EXPECT_EQ(shell.short_path(long_path + ".missing"), std::nullopt);
  if (auto name = shell.short_path(long_path)) {
    std::ifstream in(fs::path(win32::widen(*name)), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "ITSF") << *name;
    // Under Wine every long name has a short one, made of ASCII.
    for (unsigned char c : *name) EXPECT_LT(c, 0x80) << *name;
  } else {
    ADD_FAILURE() << "no short name for " << long_path;
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

}  // namespace
}  // namespace qzr::seam
