#pragma once
// The in-memory backend for tests: a virtual clock, scripted events, recorded output.
// Files are real files (tests give each platform its own temporary folder).
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace qzr::headless {

// A message box the program showed, as the test sees it.
struct ShownBox {
  Form* owner = nullptr;  // nullptr: owned by the application
  std::string text;
  std::string caption;
  MbButtons buttons = MbButtons::Ok;
  MbIcon icon = MbIcon::None;
  double at_ms = 0;
};

struct Registration {
  uintptr_t form = 0;
  int32_t id = 0;
  uint32_t modifiers = 0;
  int32_t vk = 0;
};

struct TrayState {
  bool present = false;
  TrayIconSpec spec;
  int modify_count = 0;
};

class HeadlessForm;

class HeadlessPlatform : public Platform {
 public:
  // executable_path is e.g. "/tmp/x/QZR.exe"; files under it are real.
  explicit HeadlessPlatform(std::string executable_path);
  ~HeadlessPlatform() override;

  Clock& clock() override;
  MessagePump& pump() override;
  Desktop& desktop() override;
  FileSystem& files() override;
  TextCodec& codec() override;
  Ui& ui() override;
  std::string executable_path() override { return executable_path_; }

  // --- the virtual clock and scripted events ---
  double now() const { return now_ms_; }
  // Runs action on the window thread when the clock reaches at_ms, as a posted message would.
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
  void set_cursor(Point p) { cursor_ = p; }
  void set_key_held(int32_t vk, bool held) { held_keys_[vk] = held; }
  // Sends a raw window message to a form now (the tray callback, the hook libraries).
  void send_message(Form& form, uint32_t msg, uintptr_t wparam, intptr_t lparam);
  // Types one character into an edit: on_key_press may discard it, otherwise the text grows
  // and on_change runs.
  void type_char(Control& edit, char32_t ch);
  // Replaces an edit's text as the user would (select all, type or paste): on_change runs.
  void user_set_text(Control& edit, const std::string& text);
  void click(Control& control);  // Button, CheckBox (toggles first)
  void select(Control& control, int index);  // ComboBox, ListBox, TabControl: on_change runs
  // A close request from the close box.
  void close_box(Form& form);
  void user_minimize(Form& form);

  // Answers for the next questions, in order (an Ok box needs none). A question with no
  // answer queued fails the test with its text.
  void answer(MbResult result) { answers_.push_back(result); }
  // The index the next popup menu returns (-1 when none is queued).
  void choose_menu_item(int index) { menu_choices_.push_back(index); }
  // Runs when a form is shown modally; it may act on the form and must end it.
  std::function<void(Form&)> on_modal;
  // Other existing top-level windows and held instance tokens (the second-start check).
  void add_foreign_window(const std::string& window_class) { foreign_windows_.push_back(window_class); }
  void hold_instance(const std::string& name) { held_instances_.push_back(name); }

  // --- recorded output ---
  const std::vector<ShownBox>& boxes() const { return boxes_; }
  std::vector<Registration> registrations() const;
  const std::vector<uint32_t>& beeps() const { return beeps_; }
  const TrayState& tray() const { return tray_; }
  const std::vector<std::string>& unanswered_questions() const { return unanswered_; }
  int working_set_trims() const { return trims_; }
  std::vector<HeadlessForm*> forms() const;
  // The control of that name on any live form, or nullptr.
  Control* control(const std::string& name);

  struct Impl;

 private:
  friend class HeadlessForm;
  std::string executable_path_;
  double now_ms_ = 0;
  Point cursor_;
  std::map<int32_t, bool> held_keys_;
  std::deque<MbResult> answers_;
  std::deque<int> menu_choices_;
  std::vector<std::string> foreign_windows_;
  std::vector<std::string> held_instances_;
  std::vector<ShownBox> boxes_;
  std::vector<uint32_t> beeps_;
  std::vector<std::string> unanswered_;
  TrayState tray_;
  int trims_ = 0;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qzr::headless
