// The help viewer that the shell starts for "帮助文档" keeps running, whatever the ANSI code page:
// Wine's hh.exe takes the file name through it and quits at once when a character is lost. The
// code page follows LC_ALL of the Wine processes; QZR_EXPECT_ACP names the one this run was
// started for (one ctest entry per code page).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "driver/processes.h"
#include "driver/qzr_process.h"
#include "driver/temp_path.h"
#include "driver/wait_until.h"

namespace qzr::e2e {
namespace {

namespace fs = std::filesystem;

const std::wstring kHelpFile = L"枫铃按键帮助文档.CHM";

std::wstring lower(std::wstring s) {
  for (auto& c : s) c = static_cast<wchar_t>(towlower(c));
  return s;
}

TEST(HelpViewer, StaysOpenForTheShippedNameInAChineseFolder) {
  if (const char* acp = std::getenv("QZR_EXPECT_ACP")) ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(acp)));
  const fs::path built = fs::path(built_program_path()).parent_path() / kHelpFile;
  ASSERT_TRUE(fs::exists(built)) << "the build made no help file";
  TempPathOverride temp(L"QZR 帮助 文件夹");
  QzrProcess qzr;
  ASSERT_TRUE(qzr.wait_ready()) << qzr.state();
  fs::copy_file(built, fs::path(qzr.folder()) / kHelpFile);
  HWND button = qzr.control("sbu_help");
  ASSERT_TRUE(button);
  PostMessageW(button, BM_CLICK, 0, 0);

  std::optional<DWORD> viewer;
  ASSERT_TRUE(wait_until(
      [&] {
        for (const auto& child : child_processes(qzr.pid()))
          if (lower(child.exe) == L"hh.exe") viewer = child.pid;
        return viewer.has_value();
      },
      std::chrono::seconds(30), std::chrono::milliseconds(5)))
      << "no viewer started, or it ended before it was seen; " << qzr.state();
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, *viewer);
  ASSERT_TRUE(process) << "the viewer ended before it could be opened";
  // A viewer that could not open the file ends within a second; one that did runs until closed.
  EXPECT_EQ(WaitForSingleObject(process, 4000), static_cast<DWORD>(WAIT_TIMEOUT)) << "the viewer ended";
  TerminateProcess(process, 0);
  WaitForSingleObject(process, 10000);
  CloseHandle(process);
}

}  // namespace
}  // namespace qzr::e2e
