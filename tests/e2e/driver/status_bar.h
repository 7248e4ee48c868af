#pragma once
// Reading the panels of another process's status bar.
#include <windows.h>

#include <string>

namespace qzr::e2e {

// Panel `panel` of status bar `bar` in UTF-8. SB_GETTEXTW writes into a buffer of the
// process that owns the bar, so the buffer is allocated there and read back.
std::string status_panel_text(HWND bar, int panel);

}  // namespace qzr::e2e
