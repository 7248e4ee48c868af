#pragma once
// The seam: everything the program needs from the system, as one object.
#include <cstdint>

#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/command_link.h"
#include "platform/desktop.h"
#include "platform/files.h"
#include "platform/handler.h"
#include "platform/hook_libraries.h"
#include "platform/pump.h"
#include "platform/shell.h"
#include "platform/ui.h"

namespace qzr {

class Platform {
 public:
  virtual ~Platform() = default;
  virtual Clock& clock() = 0;
  virtual MessagePump& pump() = 0;
  virtual Desktop& desktop() = 0;
  virtual FileSystem& files() = 0;
  virtual TextCodec& codec() = 0;
  virtual Ui& ui() = 0;
  virtual HookLibraries& hook_libraries() = 0;
  virtual Shell& shell() = 0;
  virtual CommandLink& command_link() = 0;

  // The full path of the running executable.
  virtual std::string executable_path() = 0;
  // Where the program's random draws start: a fresh seed each run on the real system, one the
  // test may fix on the headless backend.
  virtual uint64_t random_seed() = 0;

  // Where the backend sends the errors that escape a handler.
  void set_error_report(ErrorReport report) { error_report_ = std::move(report); }
  const ErrorReport& error_report() const { return error_report_; }

 private:
  ErrorReport error_report_;
};

}  // namespace qzr
