#pragma once
// One run of QZR.exe in a folder of its own: the program file (with the hook libraries when the
// build made them) copied into a fresh temporary folder together with the data files a test
// gives, started, driven and ended. Only one copy of the program can run at a time, so each
// test ends its run (the destructor does) before the next one starts.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "driver/child_process.h"
#include "driver/linux_process.h"
#include "driver/message_box.h"

namespace qzr::e2e {

// A file beside QZR.exe, or in a folder beside it ("jb_rec\\abc.ini"); bytes exactly as
// written (use to_cp936 for option.ini text).
struct ProgramFile {
  std::string name;
  std::string bytes;
};

inline constexpr UINT kTrayIconId = 100;
inline constexpr UINT kTrayCallbackMessage = WM_USER + 1;

// The program file that the build made, as a Windows path.
std::wstring built_program_path();

class QzrProcess {
 public:
  // base: where to make the program's folder; the temporary folder when empty. arguments: the
  // command line after the program's name.
  explicit QzrProcess(const std::vector<ProgramFile>& files = {}, const std::wstring& base = L"",
                      const std::wstring& arguments = L"");
  ~QzrProcess();
  QzrProcess(const QzrProcess&) = delete;
  QzrProcess& operator=(const QzrProcess&) = delete;

  DWORD pid() const { return process_.pid(); }
  HANDLE handle() const { return process_.handle(); }
  bool alive() const { return process_.alive(); }
  bool wait_exit(std::chrono::milliseconds timeout = kDefaultTimeout) const {
    return process_.wait_exit(timeout);
  }
  DWORD exit_code() const { return process_.exit_code(); }
  const std::wstring& folder() const { return folder_; }
  std::wstring program() const { return folder_ + L"\\QZR.exe"; }

  // The program's Wine process as Linux sees it, found by its folder in its command line; not
  // found() when it does not show in time.
  const LinuxProcess& linux_process();
  // The program's CPU time so far, user and kernel, ended threads included, in ms (Linux's
  // count in steps of 10 ms: Wine reads 0 for another process); -1 when it is not found.
  double cpu_ms() { return linux_process().process_cpu_ms(); }

  // The main window once it has been shown; nullptr when it does not appear in time, or when
  // the program shows a message box (a start-up error) or ends before it.
  HWND main_window();
  // The main window is shown and its tray icon added: the start-up has finished.
  bool wait_ready();
  // What the run looks like now (process, main window, tray icon, open message boxes), for
  // failure messages.
  std::string state();

  HWND control(const std::string& name);
  std::string text(const std::string& control_name);
  std::string panel(int index);  // of the status bar SB_main

  std::vector<MessageBoxView> message_boxes() const { return message_boxes_of(pid()); }
  std::optional<MessageBoxView> wait_message_box(
      std::chrono::milliseconds timeout = kDefaultTimeout) const {
    return e2e::wait_message_box(pid(), timeout);
  }
  // The box with this text, once it is shown.
  std::optional<MessageBoxView> wait_message_box_with(
      const std::string& text, std::chrono::milliseconds timeout = kDefaultTimeout) const;

  // What the title bar's close and minimize boxes send (WM_SYSCOMMAND). Real clicks on the
  // boxes are not used: under Wine they are lost too often (a click on the close box just
  // after a message box closed: 8 of 10 lost here, and 10 of 10 for a plain test window).
  void request_close();
  void minimize();

  // Ends the program: asks it to close and answers its exit question with Yes; terminates it
  // when that does not end it in time. Then removes the folder.
  void end();

 private:
  std::wstring folder_;
  ChildProcess process_;
  HWND main_ = nullptr;
  LinuxProcess linux_;
  bool linux_looked_up_ = false;
};

}  // namespace qzr::e2e
