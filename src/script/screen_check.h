#pragma once
// A script played on another screen than the one it was recorded on still plays at the
// recorded coordinates; the user is told what differs.
#include <string>

#include "platform/desktop.h"
#include "script/script_format.h"

namespace qzr {

// The screen the program runs on now.
ScriptScreen current_screen(Desktop& desktop);
// What differs between the two screens, for the message line; "" when nothing does.
std::string screen_difference(const ScriptScreen& recorded, const ScriptScreen& now);

}  // namespace qzr
