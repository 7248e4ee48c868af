// QZR.exe: the real backend under the portable program. Built only into the Windows program.
#include <windows.h>  // wWinMain's own types

#include <exception>

#include "app/qzr.h"
#include "platform/win32/process.h"
#include "platform/win32/win32_platform.h"

namespace {

// The caption of an error that reaches the entry, such as a hook library the platform cannot load.
constexpr const char* kEntryErrorCaption = "Qzr";

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  qzr::win32::Win32Process process;
  try {
    qzr::win32::Win32Platform platform;
    return qzr::run_qzr(platform);
  } catch (const std::exception& e) {
    qzr::win32::show_error_box(e.what(), kEntryErrorCaption);
    return 1;
  }
}
