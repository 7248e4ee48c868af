#pragma once
// The program entry: one copy at a time, the main window, the message loop.

namespace qzr {

class Platform;

int run_qzr(Platform& platform);

// The general error report: the error's text with a full stop, the application title, the
// error icon.
void install_error_report(Platform& platform);

}  // namespace qzr
