#pragma once
// The desktop the program drives: pointer, synthesized buttons, screen pixels, global hotkeys,
// key state and the process-wide services that go with them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qzr {

class Form;

struct Point {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const Point&) const = default;
};

// RegisterHotKey's modifier values.
enum HotkeyModifier : uint32_t { kModAlt = 1, kModControl = 2, kModShift = 4, kModWin = 8 };

// mouse_event's button flags.
enum MouseButton : uint32_t {
  kLeftDown = 0x0002,
  kLeftUp = 0x0004,
  kRightDown = 0x0008,
  kRightUp = 0x0010,
  kMiddleDown = 0x0020,
  kMiddleUp = 0x0040,
  kExtraDown = 0x0080,  // which extra button: the event's data, 1 or 2
  kExtraUp = 0x0100,
  kWheel = 0x0800,            // the delta: the event's data, 120 a notch
  kHorizontalWheel = 0x1000,
};

// One event of Desktop::send_events: a button or a wheel (mouse_event's flags and data, at a
// point or where the pointer is), or a key (its codes, down or up).
struct InputEvent {
  enum class Kind : uint8_t { Mouse, Key };
  Kind kind = Kind::Mouse;
  uint32_t flags = 0;  // mouse: one MouseButton flag
  int32_t data = 0;    // mouse: the wheel's delta or the extra button
  std::optional<Point> at;
  int32_t vk = 0;    // key: the virtual-key code
  int32_t scan = 0;  // key: the scan code; 0: the one the keyboard layout gives the key
  bool extended = false;
  bool up = false;

  static InputEvent mouse(uint32_t flags, std::optional<Point> at, int32_t data = 0) {
    InputEvent e;
    e.flags = flags;
    e.at = at;
    e.data = data;
    return e;
  }
  static InputEvent key(int32_t vk, int32_t scan, bool extended, bool up) {
    InputEvent e;
    e.kind = Kind::Key;
    e.vk = vk;
    e.scan = scan;
    e.extended = extended;
    e.up = up;
    return e;
  }
  bool operator==(const InputEvent&) const = default;
};

// An installed low-level keyboard hook; removed when released.
class KeyboardHook {
 public:
  virtual ~KeyboardHook() = default;
};

// A rectangle of the virtual screen, in physical pixels.
struct ScreenRect {
  int32_t left = 0, top = 0;
  int32_t width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};

// A key event as the low-level keyboard hook saw it, with the keys held at that moment that the
// recorder asks about (the asynchronous key state moves on before the event is handled).
struct HookedKey {
  int32_t vk = 0;
  bool windows_held = false;  // either Windows key
  bool control_held = false;
};

// A mouse button or key event of the system's input, seen apart from the hooks.
struct WitnessedInput {
  enum class Kind : uint8_t { ButtonDown, ButtonUp, KeyDown, KeyUp };
  Kind kind = Kind::ButtonDown;
  // Buttons: 0 left, 1 right, 2 middle, 3 and 4 the extra ones; 0 for keys.
  int32_t button = 0;
  bool operator==(const WitnessedInput&) const = default;
};

class InputWitness {
 public:
  virtual ~InputWitness() = default;
};

// A run of screen reads that share one look at the screen; see Desktop::hold_screen.
class ScreenHold {
 public:
  virtual ~ScreenHold() = default;
};

// A top-level window as the recorder names it and the player looks for it again.
struct WindowInfo {
  uintptr_t id = 0;
  std::string image;         // the executable's file name, no folder (UTF-8); "" when unknown
  std::string window_class;  // UTF-8
  std::string title;         // UTF-8
  ScreenRect rect;           // physical virtual-screen pixels
  uint32_t process = 0;
  uintptr_t owner = 0;  // the window that owns it (a dialog's, a popup's), 0 for none
  bool visible = false;
  bool cloaked = false;  // hidden by the system: on another virtual desktop, a suspended app
  bool minimized = false;
  bool ours = false;   // a window of this process
  bool shell = false;  // the desktop or the taskbar
  bool operator==(const WindowInfo&) const = default;
};

class Desktop {
 public:
  virtual ~Desktop() = default;

  // Pointer, in physical virtual-screen pixels.
  virtual Point cursor_pos() = 0;
  virtual void set_cursor_pos(Point p) = 0;
  // The colour of one screen pixel (0x00BBGGRR), physical virtual-screen coordinates;
  // 0xFFFFFFFF off the screen.
  virtual uint32_t screen_pixel(Point p) = 0;
  // While the hold lives, screen_pixel reads through one device context of the screen instead
  // of taking one for each read, which under Wine costs as much as the read. For a run of
  // reads, short: nothing else may wait while it is held. Nothing where reads cost no such look.
  virtual std::unique_ptr<ScreenHold> hold_screen() { return nullptr; }
  // While the keep lives, the device context the holds take stays taken between them, for
  // holds that come again and again (the task watcher's, every tick). Let go before anything
  // that runs long between holds, such as a playback.
  virtual std::unique_ptr<ScreenHold> keep_screen() { return nullptr; }
  // A synthesized button event at the pointer, no movement, no wheel data: it lands wherever
  // the pointer is.
  virtual void mouse_button(uint32_t button) = 0;
  // The same for a button right after the program placed the pointer at p (set_cursor_pos):
  // it lands at p even when the system has just put the pointer back where it was.
  virtual void mouse_button_at(Point p, uint32_t button) = 0;
  // Several events in a row (a click's down and up), in their order; at p when given, as
  // mouse_button_at.
  virtual void mouse_buttons(const std::vector<uint32_t>& buttons, const std::optional<Point>& at) {
    for (uint32_t b : buttons) {
      if (at) {
        mouse_button_at(*at, b);
      } else {
        mouse_button(b);
      }
    }
  }

  // The events in their order, in one synthesized input: nothing of another source comes
  // between them. A mouse event with a point lands there, as mouse_button_at.
  virtual void send_events(const std::vector<InputEvent>& events) = 0;

  // A low-level keyboard hook on the window thread: on_key gets every key event, auto-repeats
  // included, and the event always goes on. The hook itself only posts the event: on_key runs
  // from the window thread's queue, so that no work of the program can make the system drop a
  // slow hook. Nothing when the system refuses the hook.
  virtual std::unique_ptr<KeyboardHook> install_keyboard_hook(std::function<void(const HookedKey&)> on_key) = 0;
  // A witness of the mouse buttons and keys apart from the hooks (raw input, whichever window
  // has the focus): on_input runs on the window thread for each button down and up and each key
  // down and up the system delivers. Nothing when the system refuses.
  virtual std::unique_ptr<InputWitness> watch_input(std::function<void(const WitnessedInput&)> on_input) = 0;

  // Global hotkeys, delivered to the form's on_hotkey. False when the system refuses.
  virtual bool register_hotkey(Form& form, int32_t id, uint32_t modifiers, int32_t vk) = 0;
  virtual void unregister_hotkey(Form& form, int32_t id) = 0;
  // A hotkey of this program's holds the combination now (RegisterHotKey's modifiers, MOD_WIN
  // included; MOD_NOREPEAT does not count).
  virtual bool holds_hotkey(uint32_t modifiers, int32_t vk) = 0;

  // The primary monitor's DPI (96 at 100 %).
  virtual int32_t primary_dpi() = 0;
  // The DPI of each monitor the area covers, in the monitors' order; empty where it covers none.
  virtual std::vector<int32_t> area_dpis(const ScreenRect& area) = 0;

  // The top-level window under the point (physical virtual-screen pixels); 0 where none is.
  virtual uintptr_t window_at(Point p) = 0;
  // The window's process runs at a higher integrity level than this one (an elevated program):
  // the system drops the input synthesized for it without an error. A process whose token
  // cannot be read counts as higher; where this process has no integrity level, none is.
  virtual bool runs_higher(uintptr_t window) = 0;

  // --- top-level windows ---
  // The visible top-level windows, the topmost first, with every part of WindowInfo.
  virtual std::vector<WindowInfo> top_level_windows() = 0;
  // One top-level window (from window_at or the list); nothing once it is gone.
  virtual std::optional<WindowInfo> window_info(uintptr_t window) = 0;
  // Only its rectangle, for a look every frame: nothing once it is gone.
  virtual std::optional<ScreenRect> window_rect(uintptr_t window) = 0;
  // The DPI of the monitor the window is on now (the monitor's, not the window's own: that is
  // 96 for a window the system stretches); the system's where monitors have none.
  virtual int32_t window_dpi(uintptr_t window) = 0;
  // The primary monitor's rectangle (its corner is the origin).
  virtual ScreenRect primary_monitor() = 0;
  virtual uintptr_t foreground_window() = 0;
  // A minimized window shown again at its place.
  virtual void restore_window(uintptr_t window) = 0;
  // Brings the window to the front and gives it the input; false when the system refuses (as it
  // does to a program in the background): the window is not the foreground one after it.
  virtual bool raise_window(uintptr_t window) = 0;

  // The desktop that takes the input is not the user's (a locked workstation, the secure
  // desktop of a consent prompt): whatever the program synthesizes now goes nowhere.
  virtual bool input_desktop_locked() = 0;

  // The most significant bit of the asynchronous key state.
  virtual bool key_held(int32_t vk) = 0;

  virtual void message_beep(uint32_t type) = 0;
  // RegisterWindowMessage; the number the system assigns to the name.
  virtual uint32_t register_window_message(const std::string& name) = 0;

  // A top-level window of this window class exists (the single-instance check).
  virtual bool top_level_window_exists(const std::string& window_class) = 0;
  // Takes the named process-wide token; false when another process holds it already.
  virtual bool claim_instance(const std::string& name) = 0;

  // Trims the process's working set (nothing on systems without one).
  virtual void trim_working_set() = 0;

  // --- screen areas ---
  // The virtual screen: the smallest rectangle that holds every monitor. While a ScreenHold
  // lives, it and the monitors are looked at once.
  virtual ScreenRect virtual_screen() = 0;
  // The colours of a rectangle of the screen in one copy, never pixel by pixel: `pixels` becomes
  // width x height values (0x00BBGGRR), row by row from the top-left corner. A pixel on no
  // monitor (off the screens, or in a gap between monitors of unequal size) is 0xFFFFFFFF.
  // Through the held device context while a ScreenHold lives.
  virtual void copy_screen(const ScreenRect& area, std::vector<uint32_t>& pixels) = 0;
};

}  // namespace qzr
