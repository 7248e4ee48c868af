/*
 * Hands its arguments to the Ui's message box and returns the result unchanged.
 */
#include "state/remind.h"

namespace qzr {

MbResult remind(Ui& ui, const std::string& text, MbButtons buttons, Form* owner, const char* caption) {
  return ui.message_box(owner, text, caption, buttons, MbIcon::None);
}

}  // namespace qzr
