#pragma once
// Pictures of the windows the layout tests check, for a person to look at: with
// QZR_LAYOUT_SHOTS naming a folder, every window and every page of its tabs is saved there as a
// bitmap. Without it nothing is written.
#include <windows.h>

#include <string>

namespace qzr::layout {

// Shows every page of every tab control of the window in turn and saves each view as
// <folder>\<name>-<n>.bmp; the window is left with its first pages shown.
void save_views(HWND window, const std::string& name);

}  // namespace qzr::layout
