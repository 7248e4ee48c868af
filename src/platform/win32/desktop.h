#pragma once
// Pointer, hotkeys, key state and the process-wide services over Win32.
#include <windows.h>

#include <map>
#include <string>
#include <optional>
#include <utility>
#include <vector>

#include "platform/desktop.h"
#include "platform/win32/screen_copy.h"

namespace qzr::win32 {

class Win32Desktop : public Desktop {
 public:
  ~Win32Desktop() override;
  Point cursor_pos() override;
  void set_cursor_pos(Point p) override;
  uint32_t screen_pixel(Point p) override;
  std::unique_ptr<ScreenHold> hold_screen() override;
  std::unique_ptr<ScreenHold> keep_screen() override;
  void mouse_button(uint32_t button) override;
  void mouse_button_at(Point p, uint32_t button) override;
  void mouse_buttons(const std::vector<uint32_t>& buttons, const std::optional<Point>& at) override;
  void send_events(const std::vector<InputEvent>& events) override;
  std::unique_ptr<KeyboardHook> install_keyboard_hook(std::function<void(const HookedKey&)> on_key) override;
  // Raw input of the mouse and the keyboard, also while another program has the focus.
  std::unique_ptr<InputWitness> watch_input(std::function<void(const WitnessedInput&)> on_input) override;
  bool register_hotkey(Form& form, int32_t id, uint32_t modifiers, int32_t vk) override;
  void unregister_hotkey(Form& form, int32_t id) override;
  bool holds_hotkey(uint32_t modifiers, int32_t vk) override;
  int32_t primary_dpi() override;
  std::vector<int32_t> area_dpis(const ScreenRect& area) override;
  uintptr_t window_at(Point p) override;
  bool runs_higher(uintptr_t window) override;
  std::vector<WindowInfo> top_level_windows() override;
  std::optional<WindowInfo> window_info(uintptr_t window) override;
  std::optional<ScreenRect> window_rect(uintptr_t window) override;
  int32_t window_dpi(uintptr_t window) override;
  ScreenRect primary_monitor() override;
  uintptr_t foreground_window() override;
  void restore_window(uintptr_t window) override;
  bool raise_window(uintptr_t window) override;
  bool key_held(int32_t vk) override;
  bool input_desktop_locked() override;
  void message_beep(uint32_t type) override;
  uint32_t register_window_message(const std::string& name) override;
  bool top_level_window_exists(const std::string& window_class) override;
  bool claim_instance(const std::string& name) override;
  void trim_working_set() override;
  ScreenRect virtual_screen() override;
  void copy_screen(const ScreenRect& area, std::vector<uint32_t>& pixels) override;

 private:
  INPUT button_input(uint32_t button, const std::optional<Point>& at, int32_t data = 0);

  // The virtual screen as last asked outside a hold, and when (GetTickCount64): under Wine each
  // GetSystemMetrics of the virtual screen costs up to 1.5 ms, a click at 1 ms asks every cycle
  // and the screen's size rarely changes.
  static constexpr ULONGLONG kScreenFreshMs = 1000;
  ScreenRect screen_{};
  ULONGLONG screen_asked_ = 0;
  bool screen_known_ = false;

  // The hotkeys registered through this desktop, by window and id: the modifiers (without
  // MOD_NOREPEAT) and the key.
  static constexpr uint32_t kHotkeyModifierMask = MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;
  using Hotkey = std::pair<uint32_t, int32_t>;
  std::map<std::pair<HWND, int32_t>, Hotkey> hotkeys_;
  HANDLE instance_token_ = nullptr;
  // The screen's device context while a ScreenHold or a keep lives (screen_dc_), the same while
  // a hold lives (held_screen_), and how many of each do.
  HDC screen_dc_ = nullptr;
  HDC held_screen_ = nullptr;
  int screen_holds_ = 0;
  int screen_keeps_ = 0;
  void let_screen_go();
  // While a ScreenHold lives: the bitmap area copies go through, and the virtual screen and the
  // monitors once looked at (each look costs a round trip to Wine's server).
  ScreenBitmap screen_bitmap_;
  std::optional<ScreenRect> held_virtual_screen_;
  std::optional<std::vector<RECT>> held_monitors_;
  friend class Win32ScreenHold;
  friend class Win32ScreenKeep;

  // What cannot change for a window, looked at once (top_windows.cpp).
  struct KnownWindow {
    DWORD process;
    std::string image;
    std::string window_class;
    bool shell;
  };
  std::map<HWND, KnownWindow> known_windows_;
  // The monitors with their DPIs as last looked at, and when (GetTickCount64).
  struct MonitorDpi {
    RECT rect;
    int32_t dpi;
  };
  std::vector<MonitorDpi> monitor_dpis_;
  // The window window_at found last under its point, and its root.
  HWND last_child_ = nullptr;
  HWND last_root_ = nullptr;
  ULONGLONG monitors_asked_ = 0;
  std::optional<WindowInfo> describe(HWND window);
};

}  // namespace qzr::win32
