/*
 * Asks the bar for the length of a panel's text, sizes a buffer by it, and has the bar fill that
 * buffer before the text is copied back and narrowed. A failing step gives an empty string, just
 * as an empty panel does.
 */
#include "driver/status_bar.h"

#include <commctrl.h>

#include "driver/windows_of.h"
#include "platform/win32/wide.h"

namespace qzr::e2e {

std::string status_panel_text(HWND bar, int panel) {
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE,
                               process_of(bar));
  if (!process) return {};
  std::string result;
  DWORD_PTR info = 0;
  if (SendMessageTimeoutW(bar, SB_GETTEXTLENGTHW, panel, 0, SMTO_ABORTIFHUNG, 5000, &info)) {
    // The low word is the length in characters without the terminator, hence the + 1 below; the
    // high word holds the drawing style.
    const size_t length = LOWORD(info);
    const size_t bytes = (length + 1) * sizeof(wchar_t);
    void* remote = VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT, PAGE_READWRITE);
    if (remote) {
      DWORD_PTR ignored = 0;
      std::wstring text(length + 1, L'\0');
      SIZE_T read = 0;
      if (SendMessageTimeoutW(bar, SB_GETTEXTW, panel, reinterpret_cast<LPARAM>(remote),
                              SMTO_ABORTIFHUNG, 5000, &ignored) &&
          ReadProcessMemory(process, remote, text.data(), bytes, &read)) {
        text.resize(length);
        result = win32::narrow(text);
      }
      VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
  }
  CloseHandle(process);
  return result;
}

}  // namespace qzr::e2e
