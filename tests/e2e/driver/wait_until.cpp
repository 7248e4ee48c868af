/*
 * Polls against a steady clock, so a changed system time cannot alter the wait.
 */
#include "driver/wait_until.h"

#include <windows.h>

namespace qzr::e2e {

bool wait_until(const std::function<bool()>& cond, std::chrono::milliseconds timeout,
                std::chrono::milliseconds look) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!cond()) {
    // Catches a condition that turned true since the check above.
    if (std::chrono::steady_clock::now() >= deadline) return cond();
    Sleep(static_cast<DWORD>(look.count()));
  }
  return true;
}

}  // namespace qzr::e2e
