#include "platform/win32/dpi.h"

namespace qzr::win32 {

namespace {

template <typename F>
F user32_function(const char* name) {
  // Null when this Windows lacks the function, so callers test the result first.
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

}  // namespace

void make_process_dpi_aware() {
  using SetContext = BOOL(WINAPI*)(HANDLE);
  // The first form Windows accepts ends the search; a refused one falls through to the next older.
  if (auto set_context = user32_function<SetContext>("SetProcessDpiAwarenessContext")) {
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, then the first per-monitor form.
    if (set_context(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)))) return;
    if (set_context(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3)))) return;
  }
  if (HMODULE shcore = LoadLibraryW(L"shcore.dll")) {
    using SetAwareness = HRESULT(WINAPI*)(int);
    auto set_awareness =
        reinterpret_cast<SetAwareness>(reinterpret_cast<void*>(GetProcAddress(shcore, "SetProcessDpiAwareness")));
    if (set_awareness && SUCCEEDED(set_awareness(2))) return;
  }
  using SetAware = BOOL(WINAPI*)();
  if (auto set_aware = user32_function<SetAware>("SetProcessDPIAware")) set_aware();
}

UINT dpi_for_window(HWND hwnd) {
  using GetDpi = UINT(WINAPI*)(HWND);
  static auto get_dpi = user32_function<GetDpi>("GetDpiForWindow");
  if (get_dpi && hwnd) {
    UINT dpi = get_dpi(hwnd);
    // Zero means the window was not valid; the screen's DPI then stands in.
    if (dpi) return dpi;
  }
  HDC dc = GetDC(nullptr);
  UINT dpi = static_cast<UINT>(GetDeviceCaps(dc, LOGPIXELSX));
  ReleaseDC(nullptr, dc);
  // 96 makes scale() neutral: scale(10, 96) is 10, while at 144 it gives 15.
  return dpi ? dpi : 96;
}

UINT dpi_for_monitor(HMONITOR monitor) {
  using GetDpi = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  static const GetDpi get_dpi = [] {
    HMODULE shcore = LoadLibraryW(L"shcore.dll");
    return shcore ? reinterpret_cast<GetDpi>(reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                  : nullptr;
  }();
  UINT x = 0, y = 0;
  if (get_dpi && monitor && SUCCEEDED(get_dpi(monitor, 0, &x, &y)) && x) return x;
  return dpi_for_window(nullptr);
}

UINT dpi_for_point(POINT p) { return dpi_for_monitor(MonitorFromPoint(p, MONITOR_DEFAULTTOPRIMARY)); }

void adjust_window_rect(RECT* rect, DWORD style, DWORD ex_style, UINT dpi) {
  using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static auto adjust = user32_function<AdjustForDpi>("AdjustWindowRectExForDpi");
  if (adjust && adjust(rect, style, FALSE, ex_style, dpi)) return;
  // This fallback ignores dpi. FALSE in both calls means no menu bar is counted.
  AdjustWindowRectEx(rect, style, FALSE, ex_style);
}

}  // namespace qzr::win32
