// QZR.exe: the real backend under the portable program. Built only into the Windows program.
#include <windows.h>  // wWinMain's own types

#include <exception>
#include <string>
#include <vector>

#include "app/qzr.h"
#include "outside/outside_texts.h"
#include "platform/win32/process.h"
#include "platform/win32/win32_platform.h"

namespace {

// The caption of an error that reaches the entry, such as a hook library the platform cannot load.
constexpr const char* kEntryErrorCaption = "Qzr";

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  qzr::win32::Win32Process process;
  const std::vector<std::string> args = qzr::win32::command_arguments();
  try {
    qzr::win32::Win32Platform platform;
    const qzr::QzrExit exit = qzr::run_qzr(platform, args);
    if (!exit.why.empty()) qzr::win32::write_error_line(exit.why);
    return exit.code;
  } catch (const std::exception& e) {
    // Started with a command (a schedule, a batch file), nobody may be there to answer a box.
    if (args.empty()) {
      qzr::win32::show_error_box(e.what(), kEntryErrorCaption);
    } else {
      qzr::win32::write_error_line(qzr::outside_texts::kLinePrefix + std::string(e.what()));
    }
    return 1;
  }
}
