#include "driver/windows_of.h"

#include <optional>

#include "platform/win32/control_id.h"
#include "platform/win32/wide.h"

namespace qzr::e2e {

namespace {

struct TopLevelQuery {
  DWORD pid;
  const std::wstring* window_class;
  std::vector<HWND> found;
};

BOOL CALLBACK collect_top_level(HWND window, LPARAM param) {
  auto& q = *reinterpret_cast<TopLevelQuery*>(param);
  if (q.pid != 0 && process_of(window) != q.pid) return TRUE;
  if (!q.window_class->empty() && class_name(window) != *q.window_class) return TRUE;
  q.found.push_back(window);
  return TRUE;
}

struct ControlQuery {
  int id;
  HWND found;
};

BOOL CALLBACK match_control(HWND window, LPARAM param) {
  auto& q = *reinterpret_cast<ControlQuery*>(param);
  if (GetDlgCtrlID(window) != q.id) return TRUE;
  q.found = window;
  // FALSE ends the enumeration, so the first match wins; without a match, found stays null.
  return FALSE;
}

}  // namespace

std::vector<HWND> top_level_windows(DWORD pid, const std::wstring& window_class) {
  TopLevelQuery q{pid, &window_class, {}};
  EnumWindows(collect_top_level, reinterpret_cast<LPARAM>(&q));
  return q.found;
}

HWND visible_top_level_window(DWORD pid, const std::wstring& window_class) {
  for (HWND w : top_level_windows(pid, window_class))
    if (IsWindowVisible(w)) return w;
  return nullptr;
}

HWND find_control(HWND root, const std::string& name) {
  // EnumChildWindows walks all descendants, so controls on tab pages are found too.
  ControlQuery q{win32::control_id_for(name), nullptr};
  EnumChildWindows(root, match_control, reinterpret_cast<LPARAM>(&q));
  return q.found;
}

std::string window_text(HWND window) {
  auto length_now = [window]() -> std::optional<DWORD_PTR> {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return std::nullopt;
    return length;
  };
  std::optional<DWORD_PTR> length = length_now();
  std::wstring text;
  // The length and the text are two messages: a text that grew between them comes cut, so it
  // is read again until the length after the read is the length read.
  for (int reads = 0; length && reads < 10; ++reads) {
    text.assign(*length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, 5000, &copied))
      return {};
    text.resize(copied);
    const std::optional<DWORD_PTR> after = length_now();
    if (!after || *after == copied) break;
    length = after;
  }
  if (!length) return {};
  return win32::narrow(text);
}

std::wstring class_name(HWND window) {
  // Zeroed, so a failed call yields an empty name.
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

DWORD process_of(HWND window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  return pid;
}

HWND focus_of_thread(HWND window) {
  GUITHREADINFO info{};
  // GetGUIThreadInfo fails unless the size is set first.
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

std::string input_state(HWND window) {
  auto describe = [](HWND w) {
    if (!w) return std::string("none");
    return win32::narrow(class_name(w)) + " of process " + std::to_string(process_of(w));
  };
  POINT pointer{};
  GetCursorPos(&pointer);
  return "foreground: " + describe(GetForegroundWindow()) + ", focus: " +
         describe(focus_of_thread(window)) + ", pointer at " + std::to_string(pointer.x) + "," +
         std::to_string(pointer.y);
}

}  // namespace qzr::e2e
