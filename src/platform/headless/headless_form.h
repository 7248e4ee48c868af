#pragma once
// A headless form: its controls, and the window state the program sets, recorded.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless_control.h"
#include "platform/ui.h"

namespace qzr::headless {

struct Backend;

class HeadlessForm : public Form {
 public:
  // What show_modal returns when the form is closed or destroyed instead of ended (IDCANCEL).
  static constexpr int kModalCancelled = 2;

  HeadlessForm(Backend& backend, const FormSpec& spec, Form* owner, uintptr_t handle);
  // Releasing a form that is still alive tears it down without on_destroy: its handlers may
  // refer to objects that are already gone.
  ~HeadlessForm() override;
  HeadlessForm(const HeadlessForm&) = delete;
  HeadlessForm& operator=(const HeadlessForm&) = delete;

  HeadlessControl& add(const ControlSpec& spec, Control* parent = nullptr) override;
  HeadlessControl* find(const std::string& name) override;

  void show() override;
  void hide() override { shown_ = false; }
  // Hands the form to the test's on_modal, then handles the queue as the modal loop does
  // while events are queued, so events the test scheduled (and the timers due on the way) run
  // while the form is open. A modal form still open when no event is left is recorded as a
  // test failure and returns -1; a quit request ends it with kModalCancelled.
  int show_modal() override;
  void end_modal(int result) override;
  void close() override;
  // Destroys the owned forms first, then this one: on_destroy once, its hotkeys and timers go.
  void destroy() override;

  bool minimized() override { return minimized_; }
  void minimize() override;
  void restore() override;
  void bring_to_front() override { ++fronts_; }
  void set_taskbar_button(bool shown) override;

  uintptr_t native_handle() override { return handle_; }

  // --- for tests ---
  const FormSpec& spec() const { return spec_; }
  Form* owner() const { return owner_; }
  bool shown() const { return shown_; }
  bool destroyed() const { return destroyed_; }
  bool in_modal() const { return in_modal_; }
  bool taskbar_button() const { return taskbar_button_; }
  int bring_to_front_count() const { return fronts_; }
  std::vector<HeadlessControl*> controls() const;
  // The platform goes first: nothing to tell it any more.
  void detach() { detached_ = true; }

 private:
  void tear_down();

  Backend& backend_;
  FormSpec spec_;
  Form* owner_;
  uintptr_t handle_;
  std::vector<std::unique_ptr<HeadlessControl>> controls_;
  bool shown_ = false;
  bool destroyed_ = false;
  bool minimized_ = false;
  bool taskbar_button_ = true;
  int fronts_ = 0;
  bool in_modal_ = false;
  bool detached_ = false;
  std::optional<int> modal_result_;
};

}  // namespace qzr::headless
