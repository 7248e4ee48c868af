#pragma once
// The parts of the headless platform, wired to each other (internal to the backend).
#include <functional>
#include <utility>

#include "platform/handler.h"
#include "platform/headless/headless_form.h"
#include "platform/headless/headless_desktop.h"
#include "platform/headless/headless_timer.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_shell.h"
#include "platform/headless/headless_ui.h"
#include "platform/headless/iconv_codec.h"
#include "platform/headless/posix_files.h"
#include "platform/headless/virtual_loop.h"

namespace qzr::headless {

struct Backend {
  explicit Backend(HeadlessPlatform& p) : platform(p), loop(*this), desktop(*this), ui(*this), link(*this) {}
  // Forms and timers the test still holds outlive the platform harmlessly.
  ~Backend() {
    for (HeadlessForm* f : ui.live_forms()) f->detach();
    loop.detach_timers();
  }

  // Every handler of the program runs as the real entry points run it. Taken by value: the
  // handler may destroy the object that holds it.
  void run(std::function<void()> handler) const {
    run_handler(handler, platform.error_report());
  }

  HeadlessPlatform& platform;
  VirtualLoop loop;
  HeadlessDesktop desktop;
  HeadlessUi ui;
  HeadlessHookLibraries hooks;
  HeadlessShell shell;
  HeadlessCommandLink link;
  PosixFileSystem files;
  IconvCodec codec;
};

}  // namespace qzr::headless
