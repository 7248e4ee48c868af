#include "driver/child_process.h"

#include <stdexcept>
#include <utility>

#include "platform/win32/wide.h"

namespace qzr::e2e {

ChildProcess::ChildProcess(const std::wstring& exe, const std::wstring& cwd, const std::wstring& arguments) {
  std::wstring command = L"\"" + exe + L"\"";
  if (!arguments.empty()) command += L" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      cwd.c_str(), &startup, &info))
    throw std::runtime_error("cannot start " + win32::narrow(exe) + ", error " +
                             std::to_string(GetLastError()));
  CloseHandle(info.hThread);
  handle_ = info.hProcess;
  pid_ = info.dwProcessId;
}

ChildProcess::~ChildProcess() {
  if (!handle_) return;
  terminate();
  CloseHandle(handle_);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), pid_(std::exchange(other.pid_, 0)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  // The process held here so far passes to other and ends with it, not at the assignment.
  std::swap(handle_, other.handle_);
  std::swap(pid_, other.pid_);
  return *this;
}

bool ChildProcess::alive() const {
  return handle_ && WaitForSingleObject(handle_, 0) == WAIT_TIMEOUT;
}

bool ChildProcess::wait_exit(std::chrono::milliseconds timeout) const {
  return handle_ && WaitForSingleObject(handle_, static_cast<DWORD>(timeout.count())) ==
                        WAIT_OBJECT_0;
}

DWORD ChildProcess::exit_code() const {
  DWORD code = STILL_ACTIVE;
  if (handle_) GetExitCodeProcess(handle_, &code);
  return code;
}

void ChildProcess::terminate() {
  if (!alive()) return;
  TerminateProcess(handle_, 1);
  // TerminateProcess returns before the process is gone, so wait up to 10 seconds.
  WaitForSingleObject(handle_, 10000);
}

}  // namespace qzr::e2e
