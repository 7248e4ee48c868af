#pragma once
// The layout rules every window of the program keeps at any DPI, checked on its real controls:
// each label's, button's and check box's text, measured with the control's own font, fits the
// control; no two visible sibling controls overlap; every visible control lies inside its
// container. Containers (tab pages, panels, group boxes) are left out of the overlap test.
#include <windows.h>

#include <string>
#include <vector>

namespace qzr::layout {

// One line per fault, naming the window and the control.
std::vector<std::string> layout_faults(HWND window);

}  // namespace qzr::layout
