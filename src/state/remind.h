#pragma once
// The reminder box every window of the program uses: the text, the reminder caption, no icon.
#include <string>

#include "platform/ui.h"

namespace qzr {

inline constexpr const char* kRemindCaption = "提醒！";
// The watcher's refusals carry the caption with an ASCII exclamation mark.
inline constexpr const char* kRemindAsciiCaption = "提醒!";

MbResult remind(Ui& ui, const std::string& text, MbButtons buttons = MbButtons::Ok, Form* owner = nullptr,
                const char* caption = kRemindCaption);

// A yes-or-no reminder; true for yes.
inline bool remind_yes(Ui& ui, const std::string& question) {
  return remind(ui, question, MbButtons::YesNo) == MbResult::Yes;
}

}  // namespace qzr
