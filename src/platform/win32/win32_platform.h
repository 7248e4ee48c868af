#pragma once
// The real backend: every service of the seam over Win32.
#include <memory>

#include "platform/platform.h"
#include "platform/win32/clock.h"
#include "platform/win32/codec.h"
#include "platform/win32/desktop.h"
#include "platform/win32/files.h"
#include "platform/win32/pump.h"
#include "platform/win32/ui.h"

namespace qzr::win32 {

class Win32Platform : public Platform {
 public:
  Win32Platform();
  Clock& clock() override { return clock_; }
  MessagePump& pump() override { return *pump_; }
  Desktop& desktop() override { return desktop_; }
  FileSystem& files() override { return files_; }
  TextCodec& codec() override { return codec_; }
  Ui& ui() override { return ui_; }
  std::string executable_path() override;

 private:
  Win32Clock clock_;
  std::unique_ptr<Win32MessagePump> pump_;
  Win32Desktop desktop_;
  Win32FileSystem files_;
  Win32Codec codec_;
  Win32Ui ui_{*this};
};

}  // namespace qzr::win32
