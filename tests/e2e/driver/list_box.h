#pragma once
// The entries of another process's list boxes.
#include <windows.h>

#include <string>
#include <vector>

namespace qzr::e2e {

// Every entry in list order, UTF-8; empty when the list does not answer.
std::vector<std::string> list_box_items(HWND list);

}  // namespace qzr::e2e
