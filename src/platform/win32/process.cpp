#include "platform/win32/process.h"

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>
#include <shellapi.h>

#include "platform/win32/dpi.h"
#include "platform/win32/wide.h"

namespace qzr::win32 {

Win32Process::Win32Process() {
  // Comes first: DPI awareness has to be settled before any window exists.
  make_process_dpi_aware();
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_TAB_CLASSES |
                                                      ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  OleInitialize(nullptr);
}

Win32Process::~Win32Process() { OleUninitialize(); }

void show_error_box(const std::string& text, const std::string& caption) {
  MessageBoxW(nullptr, widen(text).c_str(), widen(caption).c_str(), MB_OK | MB_ICONERROR);
}

std::vector<std::string> command_arguments() {
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> out;
  if (!args) return out;
  for (int i = 1; i < count; ++i) out.push_back(narrow(args[i]));
  LocalFree(args);
  return out;
}

namespace {

void write_line(HANDLE to, const std::wstring& line) {
  DWORD mode = 0, written = 0;
  if (GetConsoleMode(to, &mode)) {
    WriteConsoleW(to, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    return;
  }
  // A file or a pipe of a batch file reads the system's ANSI code page.
  const int size = WideCharToMultiByte(CP_ACP, 0, line.data(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(size > 0 ? size : 0, '\0');
  if (size > 0) WideCharToMultiByte(CP_ACP, 0, line.data(), static_cast<int>(line.size()), bytes.data(), size, nullptr, nullptr);
  WriteFile(to, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace

void write_error_line(const std::string& text) {
  const std::wstring line = widen(text) + L"\r\n";
  HANDLE inherited = GetStdHandle(STD_ERROR_HANDLE);
  if (inherited && inherited != INVALID_HANDLE_VALUE && GetFileType(inherited) != FILE_TYPE_UNKNOWN) {
    write_line(inherited, line);
    return;
  }
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  HANDLE console = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (console != INVALID_HANDLE_VALUE) {
    write_line(console, line);
    CloseHandle(console);
  }
  FreeConsole();
}

}  // namespace qzr::win32
