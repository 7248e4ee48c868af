/*
 * Runs one handler, turning a std::exception into at most one report; an empty handler does
 * nothing.
 */
#include "platform/handler.h"

#include <exception>

#include "core/errors.h"

namespace qzr {

void run_handler(const std::function<void()>& handler, const ErrorReport& report) {
  if (!handler) return;
  try {
    handler();
  } catch (const SilentAbort&) {
  } catch (const std::exception& e) {
    if (report) report(e.what());
  }
}

}  // namespace qzr
