/*
 * Shows a modal window with one edit field and lets the caller's check both judge the text and act
 * on it. The OK button runs the check: a returned text goes to the status bar and the window stays
 * open, while nothing returned ends the window with 1, the one result show_modal reports as true.
 * Cancel closes the form without running the check.
 */
#include "library/name_window.h"

#include "library/library_tab_texts.h"
#include "platform/platform.h"

namespace qzr {

namespace t = library_tab_texts;

TForm_jbname::TForm_jbname(Platform& platform, Form& owner, const std::string& caption, const std::string& name,
                           Check check)
    : check_(std::move(check)) {
  FormSpec spec;
  spec.window_class = "TForm_jbname";
  spec.caption = caption;
  spec.client_w = 262;
  spec.client_h = 98;
  spec.system_menu = false;
  spec.minimize_box = false;
  form_ = platform.ui().create_form(spec, &owner);
  using K = ControlKind;
  form_->add({.kind = K::Label, .name = "Label1", .text = t::kNameLabel, .bounds = {12, 17, 52, 14}});
  Edit_name = &form_->add({.kind = K::Edit, .name = "Edit_name", .text = name, .bounds = {66, 13, 182, 21}});
  form_->add({.kind = K::Button, .name = "sb_ok", .text = t::kOk, .bounds = {44, 44, 80, 26}}).events.on_click =
      [this] { sb_okClick(); };
  form_->add({.kind = K::Button, .name = "sb_cancel", .text = t::kCancel, .bounds = {138, 44, 80, 26}})
      .events.on_click = [this] { form_->close(); };
  sbr_name = &form_->add({.kind = K::StatusBar,
                          .name = "sbr_name",
                          .bounds = {0, 78, 262, 20},
                          .align = Align::Bottom,
                          .panel_widths = {262},
                          .panel_texts = {""}});
  // With the whole text selected, typing replaces the name given at the start.
  form_->events.on_show = [this] {
    Edit_name->set_focus();
    Edit_name->select_all();
  };
}

TForm_jbname::~TForm_jbname() = default;

bool TForm_jbname::show_modal() { return form_->show_modal() == 1; }

void TForm_jbname::sb_okClick() {
  // Having a value is what counts, even an empty one: that clears the bar and keeps the window
  // open.
  if (auto problem = check_(Edit_name->text())) {
    sbr_name->set_panel_text(0, *problem);
    return;
  }
  form_->end_modal(1);
}

}  // namespace qzr
