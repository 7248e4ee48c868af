#pragma once
// Drop-down lists of another process: their items, the selected one, and a choice made as a
// user's pick reaches the program (the selection, then the notification its parent gets).
#include <windows.h>

#include <string>
#include <vector>

namespace qzr::e2e {

std::vector<std::string> combo_items(HWND combo);

// The selected item's text; empty when no item is selected.
std::string combo_selection(HWND combo);

// Selects the item whose text is exactly `text` and sends the parent CBN_SELCHANGE; false when
// no item has that text (the selection is then left as it was).
bool select_combo_item(HWND combo, const std::string& text);

}  // namespace qzr::e2e
