#pragma once
// The real backend: every service of the seam over Win32.
#include <memory>

#include "platform/platform.h"
#include "platform/win32/clock.h"
#include "platform/win32/codec.h"
#include "platform/win32/command_link.h"
#include "platform/win32/desktop.h"
#include "platform/win32/files.h"
#include "platform/win32/hook_libraries.h"
#include "platform/win32/pump.h"
#include "platform/win32/shell.h"
#include "platform/win32/ui.h"

namespace qzr::win32 {

// The hook libraries behind the seam: loaded with the program, which does not start without them.
class Win32HookLibraries : public qzr::HookLibraries {
 public:
  void start_mouse_hook(Form& window, uint32_t base_message) override {
    libraries_.start_hook(reinterpret_cast<HWND>(window.native_handle()), base_message);
  }
  void stop_mouse_hook() override { libraries_.stop_hook(); }
  void enable_key_hook() override { libraries_.enable_hot_key_hook(); }
  void disable_key_hook() override { libraries_.disable_hot_key_hook(); }

 private:
  // The qualifier is needed: inside this class a bare HookLibraries would name the base class, not
  // the wrapper in win32.
  win32::HookLibraries libraries_;
};

class Win32Platform : public Platform {
 public:
  Win32Platform();
  Clock& clock() override { return clock_; }
  MessagePump& pump() override { return *pump_; }
  Desktop& desktop() override { return desktop_; }
  FileSystem& files() override { return files_; }
  TextCodec& codec() override { return codec_; }
  Ui& ui() override { return ui_; }
  qzr::HookLibraries& hook_libraries() override { return hooks_; }
  Shell& shell() override { return shell_; }
  CommandLink& command_link() override { return link_; }
  std::string executable_path() override;
  uint64_t random_seed() override;

 private:
  Win32Clock clock_;
  std::unique_ptr<Win32MessagePump> pump_;
  Win32Desktop desktop_;
  Win32FileSystem files_;
  Win32Codec codec_;
  Win32Ui ui_{*this};
  Win32HookLibraries hooks_;
  Win32Shell shell_;
  Win32CommandLink link_;
};

}  // namespace qzr::win32
