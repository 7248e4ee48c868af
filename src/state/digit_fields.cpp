#include "state/digit_fields.h"

#include "core/text.h"

namespace qzr {

void digits_only(KeyPressEvent& event, Desktop& desktop, uint32_t beep) {
  constexpr char32_t kBackspace = 8;
  if (event.ch != kBackspace && !(event.ch >= '0' && event.ch <= '9')) {
    event.discard = true;
    desktop.message_beep(beep);
  }
}

void refill_when_empty(Control& field) {
  if (trim(field.text()).empty()) {
    field.set_text("1");
    field.select_all();
  }
}

}  // namespace qzr
