#pragma once
// A process the test started, ended by its owner.
#include <windows.h>

#include <chrono>
#include <string>

#include "driver/wait_until.h"

namespace qzr::e2e {

class ChildProcess {
 public:
  ChildProcess() = default;
  // Starts exe (full path) with working directory cwd and the arguments after its quoted name;
  // throws when Windows refuses.
  ChildProcess(const std::wstring& exe, const std::wstring& cwd, const std::wstring& arguments = L"");
  ~ChildProcess();  // terminates the process if it still runs
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;

  DWORD pid() const { return pid_; }
  HANDLE handle() const { return handle_; }
  bool alive() const;
  bool wait_exit(std::chrono::milliseconds timeout = kDefaultTimeout) const;
  DWORD exit_code() const;
  void terminate();

 private:
  HANDLE handle_ = nullptr;
  DWORD pid_ = 0;
};

}  // namespace qzr::e2e
