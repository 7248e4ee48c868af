#pragma once
// The headless desktop: a pointer the test sets, key states, global hotkeys and the
// process-wide services, recorded.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop.h"
#include "platform/headless/headless_windows.h"
#include "platform/hook_libraries.h"

namespace qzr::headless {

struct Backend;

// A button event the program synthesized, where the pointer was.
struct ButtonEvent {
  uint32_t button = 0;
  Point at;
  double at_ms = 0;
};

// One send_events call: its events, in their order.
struct SentInput {
  std::vector<InputEvent> events;
  double at_ms = 0;
};

struct Registration {
  uintptr_t form = 0;
  int32_t id = 0;
  uint32_t modifiers = 0;
  int32_t vk = 0;
};

class HeadlessDesktop : public Desktop {
 public:
  explicit HeadlessDesktop(Backend& backend) : backend_(backend) {}

  Point cursor_pos() override { return cursor_; }
  void set_cursor_pos(Point p) override {
    cursor_ = p;
    moves_.push_back(p);
    moves_while_screen_kept_ += screen_keeps_ > 0;
  }

  // Refuses a combination that any form or another program holds, and an id its form holds
  // already.
  bool register_hotkey(Form& form, int32_t id, uint32_t modifiers, int32_t vk) override;
  void unregister_hotkey(Form& form, int32_t id) override;
  bool holds_hotkey(uint32_t modifiers, int32_t vk) override;

  uint32_t screen_pixel(Point p) override;
  // Counted: a keep costs nothing here.
  std::unique_ptr<ScreenHold> keep_screen() override;
  void mouse_button(uint32_t button) override;
  void mouse_button_at(Point p, uint32_t button) override;
  // Recorded; the keys it sends do not change key_held, which stays the test's (the user's).
  void send_events(const std::vector<InputEvent>& events) override;
  std::unique_ptr<KeyboardHook> install_keyboard_hook(std::function<void(const HookedKey&)> on_key) override;
  std::unique_ptr<InputWitness> watch_input(std::function<void(const WitnessedInput&)> on_input) override;

  int32_t primary_dpi() override { return dpi_; }
  std::vector<int32_t> area_dpis(const ScreenRect& area) override;
  // The topmost scripted window that holds the point (windows()).
  uintptr_t window_at(Point p) override;
  bool runs_higher(uintptr_t window) override;
  std::vector<WindowInfo> top_level_windows() override { return windows_.listed(); }
  std::optional<WindowInfo> window_info(uintptr_t window) override;
  std::optional<ScreenRect> window_rect(uintptr_t window) override;
  int32_t window_dpi(uintptr_t window) override;
  ScreenRect primary_monitor() override { return monitors_.empty() ? ScreenRect{} : monitors_[0]; }
  uintptr_t foreground_window() override { return windows_.foreground(); }
  void restore_window(uintptr_t window) override { windows_.restore(window); }
  bool raise_window(uintptr_t window) override { return windows_.raise(window); }

  bool key_held(int32_t vk) override;
  bool input_desktop_locked() override { return input_desktop_locked_; }
  void message_beep(uint32_t type) override { beeps_.push_back(type); }
  // Distinct numbers from 0xC000 on; names compare without case, as atoms do.
  uint32_t register_window_message(const std::string& name) override;
  // Live forms and the test's foreign windows; class names compare without case.
  bool top_level_window_exists(const std::string& window_class) override;
  bool claim_instance(const std::string& name) override;
  void trim_working_set() override { ++trims_; }
  ScreenRect virtual_screen() override;
  void copy_screen(const ScreenRect& area, std::vector<uint32_t>& pixels) override;

  // --- for the platform's test calls ---
  bool press_hotkey(uint32_t modifiers, int32_t vk);
  // The user moves the pointer: not one of the program's moves.
  void move_cursor(Point p) { cursor_ = p; }
  Point cursor() const { return cursor_; }
  const std::vector<Point>& moves() const { return moves_; }
  void drop_registrations_of(uintptr_t form);
  // Another program registers the combination: no form of ours can have it.
  void hold_hotkey_elsewhere(uint32_t modifiers, int32_t vk) { foreign_hotkeys_.push_back({0, 0, modifiers, vk}); }
  void set_key_held(int32_t vk, bool held) { held_keys_[vk] = held; }
  void set_input_desktop_locked(bool locked) { input_desktop_locked_ = locked; }
  void add_foreign_window(const std::string& window_class) { foreign_windows_.push_back(window_class); }
  void hold_instance(const std::string& name) { claimed_.push_back(name); }
  const std::vector<Registration>& registrations() const { return registrations_; }
  const std::vector<uint32_t>& beeps() const { return beeps_; }
  int trims() const { return trims_; }
  const std::vector<ButtonEvent>& buttons() const { return buttons_; }
  const std::vector<SentInput>& sent() const { return sent_; }
  const std::vector<InputEvent>& inputs() const { return inputs_; }
  void set_pixel(Point p, uint32_t color) { pixels_[{p.x, p.y}] = color; }
  void fill_pixels(const ScreenRect& area, uint32_t color);
  // One monitor with these bounds (right and bottom outside it).
  void set_screen(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    monitors_ = {{left, top, right - left, bottom - top}};
  }
  void set_monitors(std::vector<ScreenRect> monitors) { monitors_ = std::move(monitors); }
  void set_dpi(int32_t dpi) { dpi_ = dpi; }
  // The monitors' own DPIs, in their order; a monitor beyond the list has the primary's.
  void set_monitor_dpis(std::vector<int32_t> dpis) { monitor_dpis_ = std::move(dpis); }
  // A top-level window over [left, right) x [top, bottom), of a process that runs higher or not.
  void add_window(uintptr_t id, int32_t left, int32_t top, int32_t right, int32_t bottom, bool higher) {
    WindowInfo info;
    info.id = id;
    info.rect = {left, top, right - left, bottom - top};
    info.visible = true;
    windows_.open({info, dpi_, higher});
  }
  HeadlessWindows& windows() { return windows_; }
  int higher_questions() const { return higher_questions_; }
  int pixel_reads() const { return pixel_reads_; }
  int screen_copies() const { return screen_copies_; }
  // A copy of the screen takes this long a pixel on the virtual clock.
  void set_copy_cost(double ms_per_pixel) { copy_cost_ms_ = ms_per_pixel; }
  // The most pixels one copy took.
  int64_t largest_copy() const { return largest_copy_; }
  bool screen_kept() const { return screen_keeps_ > 0; }
  int moves_while_screen_kept() const { return moves_while_screen_kept_; }
  // A key event as the system's low-level hook reports it, with the keys held now; false
  // without a hook.
  bool key_event(int32_t vk);
  bool keyboard_hook_installed() const { return keyboard_hook_ != nullptr; }
  int keyboard_hooks_installed() const { return keyboard_hooks_installed_; }
  void refuse_keyboard_hook() { refuse_keyboard_hook_ = true; }
  void release_keyboard_hook(const std::function<void(const HookedKey&)>* hook) {
    if (keyboard_hook_ == hook) keyboard_hook_ = nullptr;
  }
  // The witness sees an event; false while none watches.
  bool witness(const WitnessedInput& input);
  void release_witness(const std::function<void(const WitnessedInput&)>* witness) {
    if (witness_ == witness) witness_ = nullptr;
  }

 private:
  Backend& backend_;
  Point cursor_;
  std::vector<Point> moves_;  // the program's, in order
  bool input_desktop_locked_ = false;
  std::map<int32_t, bool> held_keys_;
  std::vector<Registration> registrations_;
  std::vector<Registration> foreign_hotkeys_;
  std::vector<uint32_t> beeps_;
  std::map<std::string, uint32_t> window_messages_;  // by lower-case name
  std::vector<std::string> foreign_windows_;
  std::vector<std::string> claimed_;  // held by others or claimed here
  int trims_ = 0;
  std::vector<ButtonEvent> buttons_;
  std::vector<SentInput> sent_;
  std::vector<InputEvent> inputs_;  // every synthesized event, buttons and sent ones, in order
  std::map<std::pair<int32_t, int32_t>, uint32_t> pixels_;  // unscripted pixels are black
  bool on_monitor(int32_t x, int32_t y) const;
  std::vector<ScreenRect> monitors_{{0, 0, 1920, 1080}};
  int32_t dpi_ = 96;
  std::vector<int32_t> monitor_dpis_;
  HeadlessWindows windows_;
  int higher_questions_ = 0;
  int pixel_reads_ = 0;
  int screen_copies_ = 0;
  double copy_cost_ms_ = 0;
  int64_t largest_copy_ = 0;
  int screen_keeps_ = 0;
  int moves_while_screen_kept_ = 0;
  friend class HeadlessScreenKeep;
  const std::function<void(const HookedKey&)>* keyboard_hook_ = nullptr;
  int keyboard_hooks_installed_ = 0;
  bool refuse_keyboard_hook_ = false;
  const std::function<void(const WitnessedInput&)>* witness_ = nullptr;
};

// The recorder's hook libraries: calls recorded, and the messages they would post delivered
// on the test's request while they run.
class HeadlessHookLibraries : public HookLibraries {
 public:
  void start_mouse_hook(Form& window, uint32_t base_message) override {
    mouse_window_ = &window;
    base_ = base_message;
    calls_.push_back("StartHook");
  }
  void stop_mouse_hook() override {
    mouse_window_ = nullptr;
    calls_.push_back("StopHook");
  }
  void enable_key_hook() override {
    keys_ = true;
    calls_.push_back("EnableHotKeyHook");
  }
  void disable_key_hook() override {
    keys_ = false;
    calls_.push_back("DisableHotKeyHook");
  }
  Form* mouse_window() const { return mouse_window_; }
  uint32_t base() const { return base_; }
  bool keys() const { return keys_; }
  const std::vector<std::string>& calls() const { return calls_; }

 private:
  Form* mouse_window_ = nullptr;
  uint32_t base_ = 0;
  bool keys_ = false;
  std::vector<std::string> calls_;
};

}  // namespace qzr::headless
