#include "platform/win32/command_link.h"

#include <windows.h>

#include <vector>

#include "platform/win32/message_window.h"
#include "platform/win32/wide.h"

namespace qzr::win32 {

namespace {

class Win32ReplyWindow : public ReplyWindow {
 public:
  explicit Win32ReplyWindow(uint32_t tag)
      : tag_(tag), window_([this](UINT msg, WPARAM, LPARAM lparam) { return on_message(msg, lparam); }) {}

  uintptr_t handle() override { return reinterpret_cast<uintptr_t>(window_.hwnd()); }

  std::optional<std::string> wait(uintptr_t watched) override {
    DWORD pid = 0;
    GetWindowThreadProcessId(reinterpret_cast<HWND>(watched), &pid);
    HANDLE process = pid ? OpenProcess(SYNCHRONIZE, FALSE, pid) : nullptr;
    if (!process) return take();
    std::optional<std::string> got;
    for (;;) {
      pump();
      if ((got = take())) break;
      const DWORD woke = MsgWaitForMultipleObjects(1, &process, FALSE, INFINITE, QS_ALLINPUT);
      if (woke == WAIT_OBJECT_0 || woke == WAIT_FAILED) {
        // A last message may have come just before the process ended.
        pump();
        got = take();
        break;
      }
    }
    CloseHandle(process);
    return got;
  }

 private:
  bool on_message(UINT msg, LPARAM lparam) {
    if (msg != WM_COPYDATA) return false;
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
    constexpr DWORD kMaxBytes = 4096;
    if (data && data->dwData == tag_ && data->cbData <= kMaxBytes && (data->lpData || !data->cbData))
      inbox_.emplace_back(static_cast<const char*>(data->lpData), data->cbData);
    return true;
  }
  static void pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }
  std::optional<std::string> take() {
    if (inbox_.empty()) return std::nullopt;
    std::string first = std::move(inbox_.front());
    inbox_.erase(inbox_.begin());
    return first;
  }

  uint32_t tag_;
  std::vector<std::string> inbox_;
  MessageWindow window_;
};

}  // namespace

uint32_t Win32CommandLink::tick_ms() { return GetTickCount(); }

uintptr_t Win32CommandLink::find_window(const std::string& window_class) {
  return reinterpret_cast<uintptr_t>(FindWindowW(widen(window_class).c_str(), nullptr));
}

std::optional<intptr_t> Win32CommandLink::send(uintptr_t window, uint32_t tag, const std::string& bytes,
                                               int32_t timeout_ms) {
  COPYDATASTRUCT data{};
  data.dwData = tag;
  data.cbData = static_cast<DWORD>(bytes.size());
  data.lpData = const_cast<char*>(bytes.data());
  DWORD_PTR answer = 0;
  // Not SMTO_ABORTIFHUNG: a copy busy for a moment (a frame, a file) still answers in time.
  if (!SendMessageTimeoutW(reinterpret_cast<HWND>(window), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                           SMTO_NORMAL, static_cast<UINT>(timeout_ms), &answer))
    return std::nullopt;
  return static_cast<intptr_t>(answer);
}

std::unique_ptr<ReplyWindow> Win32CommandLink::open_reply_window(uint32_t tag) {
  return std::make_unique<Win32ReplyWindow>(tag);
}

}  // namespace qzr::win32
