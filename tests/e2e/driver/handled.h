#pragma once
// Proof that a program's window thread has handled everything posted to it so far. A sent
// message cannot give it: a thread handles what is sent to it before it takes what was posted.
// So a marker is posted behind the posts, and its effect is read back.
#include <windows.h>

#include <chrono>

#include "driver/wait_until.h"

namespace qzr::e2e {

class QzrProcess;

// Posts a marker to the edit control `edit` (any edit of the thread will do) behind everything
// posted to its thread before, and returns true once the thread has handled it, and so has
// also finished the message it was handling when the marker was posted. A handler that pumps
// messages (a message box, a modal window, a wait) handles the marker inside: a box or window
// that the posts opened is then shown. Injected input (SendInput) is not posted and is not
// covered.
// The marker is the edit's left margin, set to another value and back: only the look changes.
bool posts_handled(HWND edit, std::chrono::milliseconds timeout = kDefaultTimeout);

// The same, through the main window's interval field.
bool posts_handled(QzrProcess& qzr, std::chrono::milliseconds timeout = kDefaultTimeout);

}  // namespace qzr::e2e
