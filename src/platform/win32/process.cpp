/*
 * Prepares the process for windows and ends OLE again in the destructor, which must run on the
 * constructing thread, since OLE is initialized per thread.
 */
#include "platform/win32/process.h"

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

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

}  // namespace qzr::win32
