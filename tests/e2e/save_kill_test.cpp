// Saving a long recording over a named script: killed at any moment of the save, the program
// leaves the named script as it was or as the recording, never torn.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "driver/qzr_process.h"
#include "driver/script_file.h"
#include "driver/windows_of.h"
#include "platform/win32/wide.h"

namespace qzr::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kOverwriteQuestion = "该文件已存在，是否覆盖原有的文件？";

// A recording of about 40 MB: long enough that the copy takes a while under Wine.
const std::string& long_recording() {
  static const std::string text = [] {
    std::string t;
    constexpr int kFrames = 2000000;
    t.reserve(static_cast<size_t>(kFrames) * 24);
    for (int i = 0; i < kFrames; ++i) t += "[" + std::to_string(i) + "]\r\nx=640\r\ny=400\r\n";
    return t + "[all]\r\nvalue=" + std::to_string(kFrames) + "\r\n";
  }();
  return text;
}

const std::string kOldScript = "[0]\r\nx=1\r\ny=1\r\n[all]\r\nvalue=1\r\n";

void write_file(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A temporary file of ours in the folder: a copy under way, or cut short by a kill.
bool temporary_present(const fs::path& folder) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder / L"*.~qzr*.tmp").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

void kill(DWORD pid) {
  HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
  ASSERT_TRUE(process);
  TerminateProcess(process, 9);
  WaitForSingleObject(process, 10000);
  CloseHandle(process);
}

// Opens the save window, asks to save as "a" over the existing one and answers 是. The answer
// is posted: the save runs after this returns.
void save_over_a(QzrProcess& qzr) {
  HWND button = qzr.control("SpeedButton2");
  ASSERT_TRUE(button);
  PostMessageW(button, BM_CLICK, 0, 0);
  HWND window = nullptr;
  ASSERT_TRUE(wait_until([&] { return (window = visible_top_level_window(qzr.pid(), L"TForm_addjb")) != nullptr; }));
  HWND edit = find_control(window, "Edit_save");
  ASSERT_TRUE(edit);
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"a"));
  PostMessageW(find_control(window, "sb_save"), BM_CLICK, 0, 0);
  auto question = qzr.wait_message_box_with(kOverwriteQuestion);
  ASSERT_TRUE(question) << qzr.state();
  question->answer(IDYES);
}

TEST(SaveKill, AKillDuringTheSaveLeavesTheOldScriptOrTheNewOne) {
  // What the kills left: the old script or the new one, and how often the copy's temporary file
  // beside it (the kill landed while the copy was under way).
  struct Landed {
    int old_left = 0, new_left = 0, during_copy = 0;
  };
  Landed spread, aimed;
  // Ten kills spread over the copy, which takes some tens of milliseconds here, then a few as
  // soon as its temporary file shows, so that the copy is met whatever its length on this machine.
  constexpr int kSpread = 10, kAimed = 4;
  for (int trial = 0; trial < kSpread + kAimed; ++trial) {
    QzrProcess qzr({{"jb_rec.ini", long_recording()}});
    ASSERT_TRUE(qzr.wait_ready()) << qzr.state();
    const fs::path target = fs::path(qzr.folder()) / L"jb_rec" / L"a.ini";
    write_file(target, kOldScript);
    save_over_a(qzr);
    if (HasFatalFailure()) return;
    Landed& landed = trial < kSpread ? spread : aimed;
    if (trial < kSpread) {
      Sleep(static_cast<DWORD>(trial * 8));  // the moment of the kill, not a wait for a result
    } else {
      std::error_code error;
      wait_until(
          [&] { return temporary_present(target.parent_path()) || fs::file_size(target, error) != kOldScript.size(); },
          30s, 0ms);
    }
    kill(qzr.pid());
    landed.during_copy += temporary_present(target.parent_path());
    const auto bytes = read_bytes(target.wstring());
    ASSERT_TRUE(bytes) << "trial " << trial << ": the named script is gone";
    if (*bytes == kOldScript) {
      ++landed.old_left;
    } else {
      ASSERT_EQ(bytes->size(), long_recording().size()) << "trial " << trial << ": a torn script";
      ASSERT_TRUE(*bytes == long_recording()) << "trial " << trial << ": a torn script";
      ++landed.new_left;
    }
  }
  for (const auto& [kind, landed] :
       {std::pair{"spread over the save", spread}, {"on seeing the temporary file", aimed}})
    std::printf("kills %s: %d left the old script, %d the new one; %d landed while our temporary file existed\n", kind,
                landed.old_left, landed.new_left, landed.during_copy);
  EXPECT_GT(spread.during_copy + aimed.during_copy, 0) << "no kill landed while the copy's temporary file existed";

  // Not killed, the save replaces the script.
  QzrProcess qzr({{"jb_rec.ini", long_recording()}});
  ASSERT_TRUE(qzr.wait_ready()) << qzr.state();
  const fs::path target = fs::path(qzr.folder()) / L"jb_rec" / L"a.ini";
  write_file(target, kOldScript);
  save_over_a(qzr);
  EXPECT_TRUE(wait_until([&] { return read_bytes(target.wstring()) == long_recording(); }, 30s));
}

}  // namespace
}  // namespace qzr::e2e
