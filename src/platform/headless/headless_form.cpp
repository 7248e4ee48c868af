/*
 * Gives a form its life cycle without a real window: calls change flags and run the form's events
 * through the backend. A modal run drives the shared virtual loop until the form is ended, a quit
 * is requested or no events are left. Closing asks the form first and then destroys it, owned
 * forms before their owner.
 */
#include "platform/headless/headless_form.h"

#include <limits>

#include "platform/headless/backend.h"

namespace qzr::headless {

HeadlessForm::HeadlessForm(Backend& backend, const FormSpec& spec, Form* owner, uintptr_t handle)
    : backend_(backend), spec_(spec), owner_(owner), handle_(handle) {}

// A form deleted while still live leaves the backend without running on_destroy. A detached one
// skips this, since it may outlive the backend that tear_down uses.
HeadlessForm::~HeadlessForm() {
  if (!destroyed_ && !detached_) tear_down();
}

HeadlessControl& HeadlessForm::add(const ControlSpec& spec, Control* parent) {
  controls_.push_back(std::make_unique<HeadlessControl>(spec, parent));
  return *controls_.back();
}

HeadlessControl* HeadlessForm::find(const std::string& name) {
  for (auto& c : controls_) {
    if (c->name() == name) return c.get();
  }
  return nullptr;
}

std::vector<HeadlessControl*> HeadlessForm::controls() const {
  std::vector<HeadlessControl*> all;
  for (auto& c : controls_) all.push_back(c.get());
  return all;
}

void HeadlessForm::show() {
  if (destroyed_) return;
  shown_ = true;
  backend_.run(events.on_show);
}

int HeadlessForm::show_modal() {
  if (destroyed_ || in_modal_) return -1;
  shown_ = true;
  in_modal_ = true;
  modal_result_.reset();
  backend_.run(events.on_show);
  // The test's answer comes before the loop; if it ends the form, the loop is not entered.
  const std::function<void(Form&)> answer = backend_.platform.on_modal;
  if (answer) answer(*this);
  VirtualLoop& loop = backend_.loop;
  while (in_modal_ && !loop.quit_requested() && loop.has_events()) {
    loop.process_messages();
    // A message just handled may have ended the form or requested a quit, and waiting then would
    // be for nothing.
    if (!in_modal_ || loop.quit_requested()) break;
    loop.wait_message_until(std::numeric_limits<double>::infinity());
  }
  if (in_modal_ && loop.quit_requested()) end_modal(kModalCancelled);
  // With no events left, nothing could end the form any more, so the run is recorded as unanswered
  // instead of waiting for ever.
  if (in_modal_) {
    in_modal_ = false;
    backend_.ui.record_unanswered("modal form left open: " + spec_.caption);
    return -1;
  }
  return *modal_result_;
}

void HeadlessForm::end_modal(int result) {
  // The first result stands: a second call finds the modal run over.
  if (!in_modal_) return;
  in_modal_ = false;
  modal_result_ = result;
  shown_ = false;
}

void HeadlessForm::close() {
  if (destroyed_) return;
  bool may_close = true;
  if (const auto query = events.on_close_query) {
    may_close = false;  // an error in the query keeps the form open
    backend_.run([&] { may_close = query(); });
  }
  if (may_close) destroy();
}

void HeadlessForm::destroy() {
  if (destroyed_) return;
  // One at a time: an owned form's on_destroy may release another one.
  while (HeadlessForm* owned = backend_.ui.first_owned_by(*this)) owned->destroy();
  if (destroyed_) return;  // an owned form's on_destroy destroyed this one
  // Comes before on_destroy, so a destroy() called from that handler returns at once.
  tear_down();
  backend_.run(events.on_destroy);
}

void HeadlessForm::tear_down() {
  destroyed_ = true;
  shown_ = false;
  // Lets a show_modal still running for this form leave its loop with kModalCancelled.
  if (in_modal_) end_modal(kModalCancelled);
  backend_.ui.forget(*this);
  backend_.desktop.drop_registrations_of(handle_);
  backend_.loop.orphan_timers_of(handle_);
}

void HeadlessForm::set_taskbar_button(bool shown) {
  if (destroyed_) return;
  taskbar_button_ = shown;
  shown_ = shown;
}

void HeadlessForm::minimize() {
  if (destroyed_ || minimized_) return;
  minimized_ = true;
  backend_.run(events.on_minimize);
}

void HeadlessForm::restore() {
  if (destroyed_) return;
  shown_ = true;
  // Counts each call on a live form, while on_restore below runs only if it was minimized.
  ++fronts_;
  if (!minimized_) return;
  minimized_ = false;
  backend_.run(events.on_restore);
}

}  // namespace qzr::headless
