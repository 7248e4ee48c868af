#pragma once
// The windows' number fields as they take typing: digits and backspace only, and a field left
// empty holds 1 again. Each window beeps its own way at a refused key.
#include <cstdint>

#include "platform/desktop.h"
#include "platform/ui.h"

namespace qzr {

// Anything but a digit or backspace is discarded, with the beep (a MessageBeep type).
void digits_only(KeyPressEvent& event, Desktop& desktop, uint32_t beep);
// A field emptied (or left blank) shows 1, selected, so that typing replaces it.
void refill_when_empty(Control& field);

}  // namespace qzr
