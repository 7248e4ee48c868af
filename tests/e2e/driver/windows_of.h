#pragma once
// Finding and reading windows of another process.
#include <windows.h>

#include <string>
#include <vector>

namespace qzr::e2e {

// Top-level windows of process pid (0: of any process) whose class is window_class
// (empty: any class), in z-order.
std::vector<HWND> top_level_windows(DWORD pid, const std::wstring& window_class = L"");

// The first visible one of them, or nullptr.
HWND visible_top_level_window(DWORD pid, const std::wstring& window_class);

// The descendant of root (at any depth) whose control identifier is the one of the program's
// control name, or nullptr.
HWND find_control(HWND root, const std::string& name);

// The window's text in UTF-8 (WM_GETTEXT, which Windows carries across processes).
std::string window_text(HWND window);

std::wstring class_name(HWND window);

DWORD process_of(HWND window);

// The window with the keyboard focus in the thread that owns `window`, or nullptr.
HWND focus_of_thread(HWND window);

// Foreground window, focus of window's thread and pointer position, for failure messages.
std::string input_state(HWND window);

}  // namespace qzr::e2e
