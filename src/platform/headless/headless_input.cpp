// The input a test injects, delivered as the user's would be.
#include "platform/headless/backend.h"
#include "platform/headless/headless_platform.h"

namespace qzr::headless {

namespace {

constexpr char32_t kBackspace = 8;

// The branches pick the shortest UTF-8 form, and each trailing byte carries six bits under the
// mark 0x80. U+4E2D becomes E4 B8 AD. The range is not checked here: type_char calls insertable()
// first.
void append_utf8(std::string& s, char32_t c) {
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Pops the continuation bytes (10xxxxxx), then the lead byte, so a backspace never leaves part of
// a character: E4 B8 AD goes in three pops. An empty text stays empty.
void drop_last_character(std::string& s) {
  while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
  if (!s.empty()) s.pop_back();
}

bool insertable(char32_t c) {
  // A single-line edit inserts no control characters; surrogates are not characters.
  return c >= 0x20 && c != 0x7F && !(c >= 0xD800 && c <= 0xDFFF) && c <= 0x10FFFF;
}

}  // namespace

void HeadlessPlatform::type_char(Control& edit, char32_t ch) {
  if (!edit.enabled()) return;
  KeyPressEvent key{ch};
  // The handler is copied first, so one that reassigns on_key_press does not destroy the function
  // it is running in. It may also change key.ch, so the code below reads key.ch and not ch.
  if (const auto on_key_press = edit.events.on_key_press)
    backend_->run([&] { on_key_press(key); });
  if (key.discard) return;
  if (key.ch != kBackspace && !insertable(key.ch)) return;

  // Read after the handler has run, so that a text the handler set itself is the one the character
  // is added to.
  const std::string before = edit.text();
  const auto* headless = dynamic_cast<const HeadlessControl*>(&edit);
  // Typing over a whole selected text replaces it, as in any edit.
  const bool replace_all = headless && headless->selection_all();
  std::string after = replace_all ? std::string() : before;
  if (key.ch == kBackspace) {
    if (!replace_all) drop_last_character(after);
  } else {
    append_utf8(after, key.ch);
  }
  // Backspace in an empty edit, or typing "a" over a selected "a", changes nothing, so on_change
  // stays silent.
  if (after == before) return;
  edit.set_text(after);
  backend_->run(edit.events.on_change);
}

// Skips on_key_press and, unlike type_char, runs on_change even when the new text equals the old.
void HeadlessPlatform::user_set_text(Control& edit, const std::string& text) {
  if (!edit.enabled()) return;
  edit.set_text(text);
  backend_->run(edit.events.on_change);
}

void HeadlessPlatform::click(Control& control) {
  if (!control.enabled()) return;
  // Toggled before on_click runs, so the handler reads the new state.
  if (control.kind() == ControlKind::CheckBox) control.set_checked(!control.checked());
  backend_->run(control.events.on_click);
}

void HeadlessPlatform::document_complete(Control& web_pane, bool with_body) {
  // The cast is unchecked: web_pane must be a HeadlessControl. The flag is set first because the
  // handler may ask for the document.
  static_cast<HeadlessControl&>(web_pane).set_has_document(with_body);
  backend_->run(web_pane.events.on_document_complete);
}

void HeadlessPlatform::double_click(Control& control) {
  if (!control.enabled()) return;
  backend_->run(control.events.on_double_click);
}

void HeadlessPlatform::select(Control& control, int index) {
  if (!control.enabled()) return;
  // These two kinds keep their choice as a position, the others as a selected index; either is set
  // before on_change runs.
  if (control.kind() == ControlKind::TabControl || control.kind() == ControlKind::TrackBar)
    control.set_position(index);
  else
    control.set_selected_index(index);
  backend_->run(control.events.on_change);
}

void HeadlessPlatform::close_box(Form& form) { form.close(); }

void HeadlessPlatform::user_minimize(Form& form) { form.minimize(); }

void HeadlessPlatform::send_message(Form& form, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  const auto on_message = form.events.on_message;
  if (!on_message) return;
  const WindowMessage message{msg, wparam, lparam};
  backend_->run([&] { on_message(message); });
}

}  // namespace qzr::headless
