// QZR.exe: the real backend under the portable program.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <cstdlib>
#include <exception>

#include "app/qzr.h"
#include "platform/win32/dpi.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_platform.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  qzr::win32::make_process_dpi_aware();
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_TAB_CLASSES |
                                                      ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  OleInitialize(nullptr);
  int code = 0;
  try {
    qzr::win32::Win32Platform platform;
    code = qzr::run_qzr(platform);
  } catch (const std::exception& e) {
    MessageBoxW(nullptr, qzr::win32::widen(e.what()).c_str(), L"Qzr", MB_OK | MB_ICONERROR);
    code = 1;
  }
  OleUninitialize();
  return code;
}

#if defined(__GLIBCXX__)
// libstdc++'s default terminate handler prints the uncaught exception's demangled type to a
// console this GUI program does not have, and pulls in the whole demangler (about 45 KB).
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
#endif
