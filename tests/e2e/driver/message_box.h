#pragma once
// The standard message boxes (dialog class "#32770") that a process shows: finding, reading
// and answering them.
#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "driver/wait_until.h"

namespace qzr::e2e {

struct MessageBoxView {
  HWND window = nullptr;
  std::string caption;
  std::string text;  // the static control 0xFFFF

  // Whether the box shows button IDOK, IDYES, IDNO …
  bool has_button(int id) const;
  // Presses button IDOK, IDYES, IDNO … as a click would.
  void answer(int id) const;
};

std::vector<MessageBoxView> message_boxes_of(DWORD pid);

// The first message box of pid that appears within the time-out.
std::optional<MessageBoxView> wait_message_box(DWORD pid,
                                               std::chrono::milliseconds timeout = kDefaultTimeout);

}  // namespace qzr::e2e
