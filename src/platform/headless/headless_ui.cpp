/*
 * Stands in for the user interface: it creates forms and timers, records boxes, menus and tray
 * changes, and replies from queues filled beforehand. Nothing here waits for input, so an empty
 * queue gives a fixed reply at once. The caller owns the forms while live_ holds plain pointers to
 * them, so forget() must run before a form's memory goes.
 */
#include "platform/headless/headless_ui.h"

#include <algorithm>

#include "platform/headless/backend.h"
#include "platform/headless/headless_form.h"
#include "platform/headless/headless_timer.h"

namespace qzr::headless {

std::unique_ptr<Form> HeadlessUi::create_form(const FormSpec& spec, Form* owner) {
  auto form = std::make_unique<HeadlessForm>(backend_, spec, owner, next_handle_);
  next_handle_ += 4;  // window handles are multiples of four apart, never reused here
  live_.push_back(form.get());
  return form;
}

std::unique_ptr<Timer> HeadlessUi::create_timer(Form& form, int interval_ms, bool enabled) {
  // The timer gets the form's handle, not a pointer; as handles are not reused, a stale one cannot
  // match a newer form.
  return std::make_unique<HeadlessTimer>(backend_, form.native_handle(), interval_ms, enabled);
}

MbResult HeadlessUi::message_box(Form* owner, const std::string& text, const std::string& caption,
                                 MbButtons buttons, MbIcon icon) {
  boxes_.push_back({owner, text, caption, buttons, icon, backend_.loop.now()});
  if (buttons == MbButtons::Ok) return MbResult::Ok;
  if (answers_.empty()) {
    // The missing answer is recorded, and No lets the program carry on.
    record_unanswered(text);
    return MbResult::No;
  }
  const MbResult result = answers_.front();
  answers_.pop_front();
  if (result == MbResult::Ok) record_unanswered("Ok is no answer to a yes/no question: " + text);
  return result;
}

int HeadlessUi::popup_menu(Form& form, int x, int y, const std::vector<std::string>& items) {
  menus_.push_back({&form, x, y, items, backend_.loop.now()});
  if (menu_choices_.empty()) return -1;
  const int choice = menu_choices_.front();
  menu_choices_.pop_front();
  return choice;
}

bool HeadlessUi::tray_add(Form&, const TrayIconSpec& spec) {
  // There is one icon for all forms: a second add fails until tray_delete.
  if (tray_.present) return false;
  tray_.present = true;
  tray_.spec = spec;
  return true;
}

void HeadlessUi::tray_modify(Form&, const TrayIconSpec& spec) {
  if (!tray_.present) return;
  tray_.spec = spec;
  ++tray_.modify_count;
}

// Only the presence is cleared; the last spec, the modify count and the balloons stay readable.
void HeadlessUi::tray_delete(Form&, const TrayIconSpec&) { tray_.present = false; }

void HeadlessUi::tray_balloon(Form&, const TrayIconSpec&, const std::string& text) {
  if (tray_.present) tray_.balloons.push_back(text);
}

HeadlessForm* HeadlessUi::live_form(uintptr_t handle) const {
  for (HeadlessForm* f : live_) {
    if (f->native_handle() == handle) return f;
  }
  return nullptr;
}

HeadlessForm* HeadlessUi::first_owned_by(const Form& owner) const {
  for (HeadlessForm* f : live_) {
    if (f->owner() == &owner) return f;
  }
  return nullptr;
}

void HeadlessUi::forget(const HeadlessForm& form) {
  // Keeps the order of the remaining forms; a form already forgotten changes nothing.
  live_.erase(std::remove(live_.begin(), live_.end(), &form), live_.end());
}

}  // namespace qzr::headless
