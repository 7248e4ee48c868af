#pragma once
// One run of the real QZR.exe for the benchmarks that measure it from outside: the program and
// its hook libraries (beside the benchmark's own executable) copied into a fresh folder with
// the data files given, started, driven through its controls and global hotkeys, and ended.
// Header only: the benchmarks are one source file each.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/control_id.h"
#include "platform/win32/wide.h"

namespace qzr::bench {

namespace fs = std::filesystem;

inline bool wait_for(const std::function<bool()>& cond, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!cond()) {
    if (std::chrono::steady_clock::now() >= end) return cond();
    Sleep(10);
  }
  return true;
}

// Modifiers (MOD_ALT, MOD_CONTROL, MOD_SHIFT) down, key down and up, modifiers up.
inline void press_hotkey(UINT modifiers, UINT vk) {
  std::vector<WORD> keys;
  if (modifiers & MOD_CONTROL) keys.push_back(VK_CONTROL);
  if (modifiers & MOD_SHIFT) keys.push_back(VK_SHIFT);
  if (modifiers & MOD_ALT) keys.push_back(VK_MENU);
  auto event = [](WORD k, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = k;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(k, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
  };
  std::vector<INPUT> events;
  for (WORD m : keys) events.push_back(event(m, false));
  events.push_back(event(static_cast<WORD>(vk), false));
  events.push_back(event(static_cast<WORD>(vk), true));
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) events.push_back(event(*it, true));
  SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT));
}

inline std::wstring own_folder() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return fs::path(path).parent_path().wstring();
}

inline std::string read_whole(const fs::path& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

class QzrRun {
 public:
  // files: name beside QZR.exe → bytes.
  explicit QzrRun(const std::vector<std::pair<std::wstring, std::string>>& files = {}) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_ = (fs::path(temp) / (L"qzr-bench-" + std::to_wstring(GetCurrentProcessId()))).wstring();
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    const fs::path built = own_folder();
    for (const wchar_t* f : {L"QZR.exe", L"KH.DLL", L"MH.DLL"}) fs::copy_file(built / f, fs::path(folder_) / f);
    for (const auto& [name, bytes] : files) {
      std::ofstream out(fs::path(folder_) / name, std::ios::binary);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const std::wstring exe = (fs::path(folder_) / L"QZR.exe").wstring();
    std::wstring command = L"\"" + exe + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder_.c_str(), &startup,
                        &info))
      throw std::runtime_error("cannot start QZR.exe");
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    pid_ = info.dwProcessId;
    if (!wait_for([&] { return (main_ = top_level(L"TForm_mainb")) != nullptr; }, std::chrono::seconds(20)))
      throw std::runtime_error("QZR shows no main window");
  }

  ~QzrRun() {
    // Close asks "exit?"; Yes ends the program. Terminate when that does not work in time.
    PostMessageW(main_, WM_CLOSE, 0, 0);
    HWND box = nullptr;
    if (wait_for([&] { return (box = top_level(L"#32770")) != nullptr; }, std::chrono::seconds(5)))
      PostMessageW(GetDlgItem(box, IDYES), BM_CLICK, 0, 0);
    if (WaitForSingleObject(process_, 10000) != WAIT_OBJECT_0) TerminateProcess(process_, 1);
    WaitForSingleObject(process_, 10000);
    CloseHandle(process_);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  QzrRun(const QzrRun&) = delete;
  QzrRun& operator=(const QzrRun&) = delete;

  const std::wstring& folder() const { return folder_; }
  HWND main_window() const { return main_; }
  HANDLE process() const { return process_; }

  HWND control(const char* name) const {
    ControlQuery q{win32::control_id_for(name), nullptr};
    EnumChildWindows(main_, match_control, reinterpret_cast<LPARAM>(&q));
    if (!q.found) throw std::runtime_error(std::string("no control ") + name);
    return q.found;
  }

  // The program's CPU time so far, user and kernel, in milliseconds. Wine reports zero for
  // other processes through GetProcessTimes, so this reads the Linux process's /proc entry
  // (Wine runs each Windows process as one Linux process whose command line is the Windows one).
  double cpu_ms() {
    if (unix_pid_.empty()) unix_pid_ = find_unix_pid();
    if (unix_pid_.empty()) return -1;
    const std::string stat = read_whole(L"Z:\\proc\\" + unix_pid_ + L"\\stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    // Fields after the command name: state is field 3, utime 14 and stime 15.
    std::vector<std::string> fields;
    size_t at = close + 2;
    while (at < stat.size()) {
      const size_t end = stat.find(' ', at);
      fields.push_back(stat.substr(at, end - at));
      if (end == std::string::npos) break;
      at = end + 1;
    }
    if (fields.size() < 13) return -1;
    constexpr double kMsPerTick = 10.0;  // USER_HZ is 100 on Linux
    return (std::atof(fields[11].c_str()) + std::atof(fields[12].c_str())) * kMsPerTick;
  }

 private:
  // Callbacks are static functions: a 32-bit lambda is not CALLBACK (stdcall).
  struct ControlQuery {
    int id;
    HWND found;
  };
  static BOOL CALLBACK match_control(HWND w, LPARAM p) {
    auto& q = *reinterpret_cast<ControlQuery*>(p);
    if (GetDlgCtrlID(w) != q.id) return TRUE;
    q.found = w;
    return FALSE;
  }

  struct TopLevelQuery {
    DWORD pid;
    const wchar_t* window_class;
    HWND found;
  };
  static BOOL CALLBACK match_top_level(HWND w, LPARAM p) {
    auto& q = *reinterpret_cast<TopLevelQuery*>(p);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    wchar_t name[64] = {};
    GetClassNameW(w, name, 64);
    if (pid != q.pid || !IsWindowVisible(w) || std::wstring(name) != q.window_class) return TRUE;
    q.found = w;
    return FALSE;
  }

  HWND top_level(const wchar_t* window_class) const {
    TopLevelQuery q{pid_, window_class, nullptr};
    EnumWindows(match_top_level, reinterpret_cast<LPARAM>(&q));
    return q.found;
  }

  std::wstring find_unix_pid() const {
    const std::string marker = win32::narrow(fs::path(folder_).filename().wstring());
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(L"Z:\\proc\\*", &entry);
    if (find == INVALID_HANDLE_VALUE) return {};
    std::wstring found;
    do {
      const std::wstring name = entry.cFileName;
      if (name.empty() || name.find_first_not_of(L"0123456789") != std::wstring::npos) continue;
      const std::string command = read_whole(L"Z:\\proc\\" + name + L"\\cmdline");
      if (command.find(marker) != std::string::npos && command.find("QZR.exe") != std::string::npos) found = name;
    } while (found.empty() && FindNextFileW(find, &entry));
    FindClose(find);
    return found;
  }

  std::wstring folder_;
  HANDLE process_ = nullptr;
  DWORD pid_ = 0;
  HWND main_ = nullptr;
  std::wstring unix_pid_;
};

// Median and 99th percentile of a sample (sorted in place).
struct Spread {
  double median = 0, p99 = 0, mean = 0;
};

inline Spread spread(std::vector<double>& v) {
  Spread s;
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  s.median = v[v.size() / 2];
  s.p99 = v[std::min(v.size() - 1, static_cast<size_t>(static_cast<double>(v.size()) * 0.99))];
  double sum = 0;
  for (double x : v) sum += x;
  s.mean = sum / static_cast<double>(v.size());
  return s;
}

}  // namespace qzr::bench
