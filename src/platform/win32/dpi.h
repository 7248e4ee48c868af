#pragma once
// Per-monitor DPI awareness, so that every coordinate the program handles is a physical pixel.
#include <windows.h>

namespace qzr::win32 {

// Called once, before the first window: per-monitor v2 where Windows has it, older forms else.
void make_process_dpi_aware();
UINT dpi_for_window(HWND hwnd);
UINT dpi_for_point(POINT p);
// The monitor's effective DPI; the system's where monitors have none.
UINT dpi_for_monitor(HMONITOR monitor);
inline int scale(int logical, UINT dpi) { return MulDiv(logical, static_cast<int>(dpi), 96); }
// AdjustWindowRectEx at the given DPI where Windows offers it.
void adjust_window_rect(RECT* rect, DWORD style, DWORD ex_style, UINT dpi);

}  // namespace qzr::win32
