#pragma once
// The program entry: one copy at a time, the main window, the message loop.

namespace qzr {

class Platform;

int run_qzr(Platform& platform);

}  // namespace qzr
