#include "driver/wait_until.h"

#include <windows.h>

namespace qzr::e2e {

bool wait_until(const std::function<bool()>& cond, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!cond()) {
    if (std::chrono::steady_clock::now() >= deadline) return cond();
    Sleep(20);
  }
  return true;
}

}  // namespace qzr::e2e
