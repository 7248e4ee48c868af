/*
 * Looks up a process's dialogs and their controls anew on each call, keeping only the window
 * handle and copies of the texts; wait_message_box repeats the lookup until a box turns up or the
 * time is over.
 */
#include "driver/message_box.h"

#include "driver/windows_of.h"

namespace qzr::e2e {

namespace {
constexpr int kMessageTextId = 0xFFFF;
}

bool MessageBoxView::has_button(int id) const {
  HWND button = GetDlgItem(window, id);
  return button && IsWindowVisible(button);
}

void MessageBoxView::answer(int id) const {
  HWND button = GetDlgItem(window, id);
  // Posted, so that a handler that runs long after the box has closed cannot block the test.
  if (button) PostMessageW(button, BM_CLICK, 0, 0);
}

std::vector<MessageBoxView> message_boxes_of(DWORD pid) {
  std::vector<MessageBoxView> boxes;
  for (HWND w : top_level_windows(pid, L"#32770")) {
    if (!IsWindowVisible(w)) continue;
    HWND text = GetDlgItem(w, kMessageTextId);
    // Other dialogs share this window class, so one without the text control is not taken for a
    // message box.
    if (!text) continue;
    boxes.push_back({w, window_text(w), window_text(text)});
  }
  return boxes;
}

std::optional<MessageBoxView> wait_message_box(DWORD pid, std::chrono::milliseconds timeout) {
  std::optional<MessageBoxView> found;
  wait_until(
      [&] {
        auto boxes = message_boxes_of(pid);
        if (!boxes.empty()) found = boxes.front();
        return found.has_value();
      },
      timeout);
  return found;
}

}  // namespace qzr::e2e
