#pragma once
// The in-memory backend for tests: a virtual clock, scripted events, recorded output.
// Files are real files (tests give each platform its own temporary folder).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_command_link.h"
#include "platform/headless/headless_control.h"
#include "platform/headless/headless_desktop.h"
#include "platform/headless/headless_form.h"
#include "platform/headless/headless_shell.h"
#include "platform/headless/headless_ui.h"
#include "platform/platform.h"

namespace qzr::headless {

struct Backend;

class HeadlessPlatform : public Platform {
 public:
  // executable_path is e.g. "/tmp/x/QZR.exe"; files under it are real.
  explicit HeadlessPlatform(std::string executable_path);
  ~HeadlessPlatform() override;
  HeadlessPlatform(const HeadlessPlatform&) = delete;
  HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

  Clock& clock() override;
  MessagePump& pump() override;
  Desktop& desktop() override;
  FileSystem& files() override;
  TextCodec& codec() override;
  Ui& ui() override;
  HookLibraries& hook_libraries() override;
  Shell& shell() override;
  // What the program asked of the shell and the registry; the test may set the desktop folder
  // (nothing: unknown) and make the registry refuse writes.
  HeadlessShell& shell_record();
  CommandLink& command_link() override;
  // The copies' messages; the test may hold the receiver up and end a window's process.
  HeadlessCommandLink& link_record();
  std::string executable_path() override { return executable_path_; }
  // The same seed every run unless the test sets another.
  uint64_t random_seed() override { return random_seed_; }
  void set_random_seed(uint64_t seed) { random_seed_ = seed; }
  // The program sees these files from now on (a test's stand-in that misbehaves as some system
  // does); nullptr gives back the real ones.
  void use_files(FileSystem* files) { files_override_ = files; }

  // --- the virtual clock and scripted events ---
  // Starts at 0; only the waits and the loops below move it.
  double now() const;
  // The timers that would fire if the clock moved on (enabled, with an interval, their window
  // alive): what keeps an idle program waking.
  size_t running_timers() const;
  // Runs action on the window thread when the clock reaches at_ms, as a posted message would.
  // Events due at the same time run in the order they were queued.
  void at(double at_ms, std::function<void()> action);
  // Advances the clock to at_ms, handling every event and timer that falls due on the way,
  // as the main message loop would.
  void run_until(double at_ms);
  // Runs the main loop until it quits or the clock reaches limit_ms; true when it quit.
  bool run_main_loop_until(double limit_ms);

  // --- input the test injects ---
  // Presses a global hotkey combination: the form that registered it gets on_hotkey now.
  // False when no registration holds that combination.
  bool press_hotkey(uint32_t modifiers, int32_t vk);
  void set_cursor(Point p);
  // The screen the program reads: a pixel's colour (0x00BBGGRR; unscripted pixels are black)
  // and the virtual screen's bounds (outside them every pixel reads 0xFFFFFFFF).
  void set_pixel(Point p, uint32_t color);
  void fill_pixels(const ScreenRect& area, uint32_t color);
  void set_screen(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // Several monitors: a pixel on none of them (a gap) reads 0xFFFFFFFF too.
  void set_monitors(std::vector<ScreenRect> monitors);
  // The primary monitor's DPI (96 at first).
  void set_dpi(int32_t dpi);
  // The DPIs of the monitors of set_monitors, in their order; the rest have the primary's.
  void set_monitor_dpis(std::vector<int32_t> dpis);
  // A top-level window of another process over [left, right) x [top, bottom), the later over
  // the earlier; higher: its process runs at a higher integrity level (elevated).
  void add_window(uintptr_t id, int32_t left, int32_t top, int32_t right, int32_t bottom, bool higher);
  // The top-level windows the player and the recorder see, for the test to script in full.
  HeadlessWindows& windows();
  // How often the program asked whether a window runs higher.
  int higher_questions() const;
  int pixel_reads() const;
  // The program's copies of screen areas (Desktop::copy_screen).
  int screen_copies() const;
  // Each copied pixel costs this much of the virtual clock (0 at first); the largest copy.
  void set_copy_cost(double ms_per_pixel);
  int64_t largest_copy() const;
  // Whether the program keeps the screen between its reads (Desktop::keep_screen), and how many
  // of its pointer moves came while it did.
  bool screen_kept() const;
  int moves_while_screen_kept() const;
  void set_key_held(int32_t vk, bool held);
  // The input desktop is another than the user's (the workstation is locked).
  void set_input_desktop_locked(bool locked);
  // Another program holds this hotkey combination: registering it is refused.
  void hold_hotkey_elsewhere(uint32_t modifiers, int32_t vk);
  // Sends a raw window message to a form now (the tray callback, the hook libraries).
  void send_message(Form& form, uint32_t msg, uintptr_t wparam, intptr_t lparam);
  // Types one character into an edit: on_key_press may discard it, otherwise the text grows
  // (backspace removes the last character; a whole selected text is replaced) and on_change
  // runs when the text changed. A disabled control takes no input.
  void type_char(Control& edit, char32_t ch);
  // Replaces an edit's text as the user would (select all, type or paste): on_change runs.
  void user_set_text(Control& edit, const std::string& text);
  void click(Control& control);  // Button, CheckBox (toggles first)
  void double_click(Control& control);  // ListView: on_double_click, whatever is selected
  // A web pane finished loading a document (with_body: the document has a body to style).
  void document_complete(Control& web_pane, bool with_body = true);
  // ComboBox, ListBox (the selected item), TabControl, TrackBar (the position): on_change runs.
  void select(Control& control, int index);
  // A close request from the close box.
  void close_box(Form& form);
  void user_minimize(Form& form);

  // Answers for the next questions, in order (an Ok box needs none). A question with no
  // answer queued fails the test with its text.
  void answer(MbResult result);
  // The index the next popup menu returns (-1 when none is queued).
  void choose_menu_item(int index);
  // Runs when a form is shown modally; it may act on the form and must end it.
  std::function<void(Form&)> on_modal;
  // Other existing top-level windows and held instance tokens (the second-start check).
  void add_foreign_window(const std::string& window_class);
  void hold_instance(const std::string& name);

  // A key event seen by the system's low-level keyboard hook; false when none is installed.
  bool key_event(int32_t vk);
  // The hook libraries report an event, as they do only while they run: the mouse library's
  // message base + index (MouseHookMessage) to its window, with the point and wparam (the time
  // stamp, or the mouseData of an extra button or a wheel); the keyboard library's message of
  // name n to the main window, followed by the event's codes (kKeyCodesMessageName: the key
  // n % kKeyGroupSize with that scan code, up for kKeyGroupUp and kKeyGroupSystemUp). False when
  // the library is not running.
  bool library_mouse_event(int index, Point at = {}, uintptr_t wparam = 0);
  bool library_key_event(int name, int32_t scan = 0, bool extended = false);
  // The system refuses the next low-level keyboard hooks.
  void refuse_keyboard_hook();
  // How many low-level keyboard hooks the program has installed so far.
  int keyboard_hooks_installed() const;
  // The program's input witness sees a button or key event (a hook that the system dropped
  // reports nothing of it); false while no witness watches.
  bool witness(const WitnessedInput& input);

  // --- recorded output ---
  const std::vector<ShownBox>& boxes() const;
  const std::vector<ShownMenu>& menus() const;
  std::vector<Registration> registrations() const;
  const std::vector<uint32_t>& beeps() const;
  Point cursor() const;
  // Every pointer move the program made, in order.
  const std::vector<Point>& pointer_moves() const;
  // Every button event the program synthesized, in order.
  const std::vector<ButtonEvent>& button_events() const;
  // Every send_events call, in order.
  const std::vector<SentInput>& sent_inputs() const;
  // Every synthesized button, wheel and key event, the button events above included, in order.
  const std::vector<InputEvent>& input_events() const;
  bool keyboard_hook_installed() const;
  // The calls the program made into the hook libraries, by their exported names.
  const std::vector<std::string>& hook_library_calls() const;
  const TrayState& tray() const;
  // What the test left unanswered or the program left hanging (a question without an answer,
  // a modal form nobody ended): each entry is a test failure.
  const std::vector<std::string>& unanswered_questions() const;
  // Texts that reached the error report while the program had not set one of its own.
  const std::vector<std::string>& reported_errors() const;
  int working_set_trims() const;
  std::vector<HeadlessForm*> forms() const;  // the live ones, in creation order
  // The control of that name on any live form, or nullptr.
  HeadlessControl* control(const std::string& name);

 private:
  std::string executable_path_;
  uint64_t random_seed_ = 20;
  std::vector<std::string> reported_errors_;
  std::unique_ptr<Backend> backend_;
  FileSystem* files_override_ = nullptr;
};

}  // namespace qzr::headless
