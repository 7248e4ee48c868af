#include "driver/qzr_process.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "driver/status_bar.h"
#include "driver/tray.h"
#include "driver/windows_of.h"
#include "platform/win32/wide.h"

#ifndef QZR_EXE_PATH
#error "QZR_EXE_PATH names the built program"
#endif

namespace qzr::e2e {

namespace fs = std::filesystem;

namespace {

// Compared for exact equality with a box's text in end(); if the program's wording differs, the
// question goes unanswered and the run ends by termination.
const std::string kExitQuestion = "是否要退出墨穗鼠标自动点击器！";
const wchar_t* const kHookLibraries[] = {L"KH.DLL", L"MH.DLL"};

std::wstring fresh_folder(const std::wstring& base) {
  static std::atomic<int> counter{0};
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const fs::path parent = base.empty() ? fs::path(temp) : fs::path(base);
  // A time beside this process's identifier and the count: identifiers repeat in the Wine
  // prefixes of other runs on this machine, and Linux lists their programs beside ours.
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  const fs::path folder =
      parent / (L"qzr-e2e-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                        std::to_wstring(++counter) + L"-" + std::to_wstring(now.QuadPart));
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder.wstring();
}

// Looks at windows of every process, not just this run's, since a leftover copy belongs to another
// one.
bool main_window_exists() { return FindWindowW(L"TForm_mainb", nullptr) != nullptr; }

}  // namespace

std::wstring built_program_path() {
  // QZR_E2E_PROGRAM runs the tests against another build of the program.
  wchar_t chosen[MAX_PATH] = {};
  std::wstring path = GetEnvironmentVariableW(L"QZR_E2E_PROGRAM", chosen, MAX_PATH) > 0
                          ? std::wstring(chosen)
                          : win32::widen(QZR_EXE_PATH);
  // The cross build names a Linux path; Wine shows the Linux root as drive Z:.
  if (!path.empty() && path[0] == L'/') path = L"Z:" + path;
  // Runs after the drive is added, because that test looks for a leading forward slash:
  // /opt/q/QZR.exe becomes Z:/opt/q/QZR.exe, then Z:\opt\q\QZR.exe.
  for (auto& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

QzrProcess::QzrProcess(const std::vector<ProgramFile>& files, const std::wstring& base, const std::wstring& arguments)
    : folder_(fresh_folder(base)) {
  const fs::path built = built_program_path();
  fs::copy_file(built, fs::path(folder_) / L"QZR.exe");
  for (const wchar_t* library : kHookLibraries) {
    const fs::path beside = built.parent_path() / library;
    if (fs::exists(beside)) fs::copy_file(beside, fs::path(folder_) / library);
  }
  for (const auto& file : files) {
    // A name may hold a folder ("jb_rec\\abc.ini").
    const fs::path path = fs::path(folder_) / win32::widen(file.name);
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
  }
  // A copy left by an earlier test would turn this start into a refused second start.
  if (!wait_until([] { return !main_window_exists(); }))
    throw std::runtime_error("another QZR main window is still open");
  // Started from another folder than its own: the program must find its files by its own path.
  process_ = ChildProcess(program(), fs::path(folder_).parent_path().wstring(), arguments);
}

// An exception leaving a destructor would end the whole test program, so a failed clean-up is
// swallowed here; a test that wants to see it calls end() itself.
QzrProcess::~QzrProcess() {
  try {
    end();
  } catch (...) {
  }
}

// Only a found window is remembered. After a null result the next call waits again, so a window
// that shows late is still picked up.
HWND QzrProcess::main_window() {
  if (main_) return main_;
  wait_until([&] {
    main_ = visible_top_level_window(pid(), L"TForm_mainb");
    return main_ != nullptr || !alive() || !message_boxes().empty();
  });
  return main_;
}

bool QzrProcess::wait_ready() {
  HWND window = main_window();
  return window && wait_until([&] { return tray_icon_registered(window, kTrayIconId); });
}

// The flag is set before the search, so a failed search is kept too: later calls return the
// not-found result at once instead of waiting again.
const LinuxProcess& QzrProcess::linux_process() {
  if (!linux_looked_up_) {
    linux_looked_up_ = true;
    const std::string command = win32::narrow(fs::path(folder_).filename().wstring()) + "\\qzr.exe";
    wait_until([&] { return (linux_ = LinuxProcess::find({command})).found() || !alive(); });
  }
  return linux_;
}

// Searches for the window directly instead of calling main_window(), so that describing a failed
// run doesn't add another wait.
std::string QzrProcess::state() {
  std::string s = alive() ? "running" : "ended with exit code " + std::to_string(process_.exit_code());
  HWND window = main_ ? main_ : visible_top_level_window(pid(), L"TForm_mainb");
  s += window ? "; main window shown" : "; no main window";
  if (window) s += tray_icon_registered(window, kTrayIconId) ? "; tray icon" : "; no tray icon";
  for (const auto& box : message_boxes()) s += "; message box [" + box.caption + "] " + box.text;
  return s;
}

HWND QzrProcess::control(const std::string& name) {
  HWND window = main_window();
  return window ? find_control(window, name) : nullptr;
}

std::string QzrProcess::text(const std::string& control_name) {
  HWND window = control(control_name);
  if (!window) throw std::runtime_error("no control " + control_name);
  return window_text(window);
}

std::string QzrProcess::panel(int index) {
  HWND bar = control("SB_main");
  if (!bar) throw std::runtime_error("no control SB_main");
  return status_panel_text(bar, index);
}

// The text must match in full. When several boxes carry it, the last one listed is returned.
std::optional<MessageBoxView> QzrProcess::wait_message_box_with(
    const std::string& text, std::chrono::milliseconds timeout) const {
  std::optional<MessageBoxView> found;
  wait_until(
      [&] {
        for (auto& box : message_boxes())
          if (box.text == text) found = box;
        return found.has_value();
      },
      timeout);
  return found;
}

// Posted, not sent: the call returns without waiting for the program to handle it, so a question
// it opens in response can't block the test.
void QzrProcess::request_close() {
  if (HWND window = main_window()) PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void QzrProcess::minimize() {
  if (HWND window = main_window()) PostMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

// Without a main window, as after a start-up error, the polite close is skipped and the process is
// terminated straight away. Otherwise the program gets up to 5 s to ask its question or end, then
// up to 10 s to exit.
void QzrProcess::end() {
  if (alive() && main_window()) {
    // The question may already be open; otherwise ask.
    auto question = wait_message_box_with(kExitQuestion, 0ms);
    if (!question) {
      PostMessageW(main_window(), WM_CLOSE, 0, 0);
      wait_until(
          [&] {
            for (auto& box : message_boxes())
              if (box.text == kExitQuestion) question = box;
            return question || !alive();
          },
          5s);
    }
    if (question) question->answer(IDYES);
    wait_exit(10s);
  }
  process_.terminate();
  // An empty name marks the folder as dealt with, so the destructor doesn't remove it again after
  // a test has called end().
  if (!folder_.empty()) {
    std::error_code error;
    // remove_all reports failure as -1, for instance while a file is still in use, and is then
    // tried again for up to 5 s. A folder already gone gives 0, which counts as done.
    wait_until([&] { return fs::remove_all(folder_, error) != static_cast<std::uintmax_t>(-1); },
               5s);
    folder_.clear();
  }
}

}  // namespace qzr::e2e
