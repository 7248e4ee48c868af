/*
 * Declares the Win32 side of the Ui interface, through which the program makes its forms and
 * timers and reaches message boxes, menus and the tray. It keeps no list of what it creates: forms
 * and timers belong to the caller, and a tray icon is found again by its form and the identifier
 * in its spec.
 */
#pragma once
// Forms, timers, message boxes, pop-up menus and the tray icon over Win32.
#include "platform/ui.h"

namespace qzr {
class Platform;
}

namespace qzr::win32 {

class Win32Ui : public Ui {
 public:
  explicit Win32Ui(Platform& platform) : platform_(platform) {}
  std::unique_ptr<Form> create_form(const FormSpec& spec, Form* owner) override;
  std::unique_ptr<Timer> create_timer(Form& form, int interval_ms, bool enabled) override;
  MbResult message_box(Form* owner, const std::string& text, const std::string& caption, MbButtons buttons,
                       MbIcon icon) override;
  int popup_menu(Form& form, int x, int y, const std::vector<std::string>& items) override;
  bool tray_add(Form& form, const TrayIconSpec& spec) override;
  void tray_modify(Form& form, const TrayIconSpec& spec) override;
  void tray_delete(Form& form, const TrayIconSpec& spec) override;
  void tray_balloon(Form& form, const TrayIconSpec& spec, const std::string& text) override;

 private:
  // Handed to each new form; it must outlive this object.
  Platform& platform_;
};

}  // namespace qzr::win32
