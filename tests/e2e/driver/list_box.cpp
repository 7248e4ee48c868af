#include "driver/list_box.h"

#include "platform/win32/wide.h"

namespace qzr::e2e {

namespace {

constexpr UINT kTimeoutMs = 5000;

LRESULT send(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(window, message, wparam, lparam, SMTO_ABORTIFHUNG, kTimeoutMs, &result))
    return LB_ERR;
  return static_cast<LRESULT>(result);
}

}  // namespace

std::vector<std::string> list_box_items(HWND list) {
  // LB_GETTEXT into a buffer of this process: the system copies the text across for list
  // boxes that keep their strings, as the program's do.
  std::vector<std::string> items;
  const LRESULT count = send(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT length = send(list, LB_GETTEXTLEN, i, 0);
    if (length == LB_ERR) return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied = send(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    if (copied == LB_ERR) return {};
    text.resize(static_cast<size_t>(copied));
    items.push_back(win32::narrow(text));
  }
  return items;
}

}  // namespace qzr::e2e
