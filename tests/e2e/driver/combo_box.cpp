/*
 * Reads and changes combo boxes through window messages alone. Selecting an item first reads the
 * whole list, compares the narrowed texts, and uses the position found as the item index.
 */
#include "driver/combo_box.h"

#include "platform/win32/wide.h"

namespace qzr::e2e {

namespace {

// CB_GETLBTEXT into a buffer of this process: Windows and Wine copy the text across for combo
// boxes that keep their strings, as these do.
std::string item_text(HWND combo, int index) {
  const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, index, 0);
  if (length == CB_ERR) return {};
  // The length leaves out the terminating null that CB_GETLBTEXT also writes: "abc" gives 3, needs
  // 4, and is cut back to 3.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const LRESULT copied =
      SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  if (copied == CB_ERR) return {};
  text.resize(static_cast<size_t>(copied));
  return win32::narrow(text);
}

}  // namespace

std::vector<std::string> combo_items(HWND combo) {
  std::vector<std::string> items;
  const LRESULT n = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  // An item that cannot be read still adds an empty string, so positions stay equal to combo
  // indexes.
  for (int i = 0; i < n; ++i) items.push_back(item_text(combo, i));
  return items;
}

std::string combo_selection(HWND combo) {
  const LRESULT index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  return index == CB_ERR ? std::string() : item_text(combo, static_cast<int>(index));
}

bool select_combo_item(HWND combo, const std::string& text) {
  const std::vector<std::string> items = combo_items(combo);
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i] != text) continue;
    SendMessageW(combo, CB_SETCURSEL, i, 0);
    // CB_SETCURSEL does not raise CBN_SELCHANGE itself, so the parent is told here.
    SendMessageW(GetParent(combo), WM_COMMAND,
                 MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    return true;
  }
  return false;
}

}  // namespace qzr::e2e
