#pragma once
// The headless widget layer: forms, timers, message boxes, menus and the tray icon, with the
// answers the test queued and everything the program showed recorded.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace qzr::headless {

struct Backend;
class HeadlessForm;

// A message box the program showed, as the test sees it.
struct ShownBox {
  Form* owner = nullptr;  // nullptr: owned by the application
  std::string text;
  std::string caption;
  MbButtons buttons = MbButtons::Ok;
  MbIcon icon = MbIcon::None;
  double at_ms = 0;
};

// A pop-up menu the program showed.
struct ShownMenu {
  Form* form = nullptr;
  int x = 0, y = 0;
  std::vector<std::string> items;
  double at_ms = 0;
};

struct TrayState {
  bool present = false;
  TrayIconSpec spec;
  int modify_count = 0;
  std::vector<std::string> balloons;  // every balloon shown, in order
};

class HeadlessUi : public Ui {
 public:
  explicit HeadlessUi(Backend& backend) : backend_(backend) {}

  std::unique_ptr<Form> create_form(const FormSpec& spec, Form* owner = nullptr) override;
  std::unique_ptr<Timer> create_timer(Form& form, int interval_ms, bool enabled) override;
  // An Ok box returns at once; a question takes the next queued answer, and without one it is
  // recorded as unanswered and answered No.
  MbResult message_box(Form* owner, const std::string& text, const std::string& caption,
                       MbButtons buttons, MbIcon icon) override;
  int popup_menu(Form& form, int x, int y, const std::vector<std::string>& items) override;

  // As Shell_NotifyIcon: adding a present icon fails, modifying or deleting an absent one
  // changes nothing.
  bool tray_add(Form& form, const TrayIconSpec& spec) override;
  void tray_modify(Form& form, const TrayIconSpec& spec) override;
  void tray_delete(Form& form, const TrayIconSpec& spec) override;
  void tray_balloon(Form& form, const TrayIconSpec& spec, const std::string& text) override;

  // --- for the platform's test calls and the forms ---
  void answer(MbResult result) { answers_.push_back(result); }
  void choose_menu_item(int index) { menu_choices_.push_back(index); }
  const std::vector<ShownBox>& boxes() const { return boxes_; }
  const std::vector<ShownMenu>& menus() const { return menus_; }
  const TrayState& tray() const { return tray_; }
  const std::vector<std::string>& unanswered() const { return unanswered_; }
  void record_unanswered(const std::string& what) { unanswered_.push_back(what); }

  const std::vector<HeadlessForm*>& live_forms() const { return live_; }
  HeadlessForm* live_form(uintptr_t handle) const;
  HeadlessForm* first_owned_by(const Form& owner) const;
  void forget(const HeadlessForm& form);

 private:
  Backend& backend_;
  uintptr_t next_handle_ = 0x10010;
  std::vector<HeadlessForm*> live_;
  std::deque<MbResult> answers_;
  std::deque<int> menu_choices_;
  std::vector<ShownBox> boxes_;
  std::vector<ShownMenu> menus_;
  TrayState tray_;
  std::vector<std::string> unanswered_;
};

}  // namespace qzr::headless
