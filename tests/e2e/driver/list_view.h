#pragma once
// Reading and driving a list view (SysListView32) of another process. Every list-view message
// that carries a pointer needs the memory in the process that owns the list, so the structures
// are written there (VirtualAllocEx) and read back.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace qzr::e2e {

using ListRows = std::vector<std::vector<std::string>>;

// The texts of every row, columns 0 … columns−1, in UTF-8.
ListRows list_view_rows(HWND list, int columns);

// The texts of one column in the given rows, without reading the rest of the list; nothing when
// the list cannot be read.
std::optional<std::vector<std::string>> list_view_cells(HWND list, const std::vector<int>& rows, int column);

// Selects and focuses row `row` alone, as a click would; false when the list refuses.
bool select_list_row(HWND list, int row);

// The first selected row, or -1.
int selected_list_row(HWND list);

// The row's bounds in screen pixels.
std::optional<RECT> list_row_rect(HWND list, int row);

}  // namespace qzr::e2e
