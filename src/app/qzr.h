#pragma once
// The program entry: one copy at a time, the main window, the message loop.

#include <string>
#include <vector>

namespace qzr {

class Platform;

// How the process ends: its exit code and, for any but 0, one line on why.
struct QzrExit {
  int code = 0;
  std::string why;
};

// args: the command line after the program's name. With a command while a copy runs, the
// command goes to that copy; without one, a second start only reminds.
QzrExit run_qzr(Platform& platform, const std::vector<std::string>& args);
inline int run_qzr(Platform& platform) { return run_qzr(platform, {}).code; }

// The general error report: the error's text with a full stop, the application title, the
// error icon.
void install_error_report(Platform& platform);

}  // namespace qzr
