#include "driver/handled.h"

#include "driver/qzr_process.h"

namespace qzr::e2e {

namespace {

constexpr UINT kSendTimeoutMs = 5000;

// The left margin, or -1 when the window does not answer.
int left_margin(HWND edit) {
  DWORD_PTR margins = 0;
  if (!SendMessageTimeoutW(edit, EM_GETMARGINS, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &margins))
    return -1;
  return LOWORD(margins);
}

bool post_margin_and_wait(HWND edit, int margin, std::chrono::milliseconds timeout) {
  if (!PostMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN, MAKELPARAM(margin, 0))) return false;
  return wait_until([&] { return left_margin(edit) == margin; }, timeout);
}

}  // namespace

bool posts_handled(HWND edit, std::chrono::milliseconds timeout) {
  const int before = left_margin(edit);
  if (before < 0) return false;
  // A value unlike the present one, so that reading it back cannot succeed before the marker
  // has been handled.
  const int marker = before == 0 ? 1 : before - 1;
  return post_margin_and_wait(edit, marker, timeout) && post_margin_and_wait(edit, before, timeout);
}

bool posts_handled(QzrProcess& qzr, std::chrono::milliseconds timeout) {
  HWND edit = qzr.control("E_delay");
  return edit && posts_handled(edit, timeout);
}

}  // namespace qzr::e2e
