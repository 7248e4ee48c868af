#include "platform/headless/headless_platform.h"

#include "platform/headless/backend.h"

namespace qzr::headless {

// The Backend receives *this while the platform is still being built, so its constructor may keep
// the reference but must not use members declared after backend_, such as files_override_.
// reported_errors_ is declared before backend_ and therefore outlives it on destruction.
HeadlessPlatform::HeadlessPlatform(std::string executable_path)
    : executable_path_(std::move(executable_path)), backend_(std::make_unique<Backend>(*this)) {
  // Until the program sets its own report, errors are kept for the test to read.
  set_error_report([this](const std::string& text) { reported_errors_.push_back(text); });
  // Asks files() at each call instead of binding backend_->files, so that recycle() follows a
  // use_files() made later.
  backend_->shell.files_ = [this]() -> FileSystem& { return files(); };
}

// Defined here because the header only declares Backend, and the unique_ptr needs the complete
// type to delete it.
HeadlessPlatform::~HeadlessPlatform() = default;

Clock& HeadlessPlatform::clock() { return backend_->loop; }
MessagePump& HeadlessPlatform::pump() { return backend_->loop; }
Desktop& HeadlessPlatform::desktop() { return backend_->desktop; }
FileSystem& HeadlessPlatform::files() {
  if (files_override_) return *files_override_;
  return backend_->files;
}
TextCodec& HeadlessPlatform::codec() { return backend_->codec; }
Ui& HeadlessPlatform::ui() { return backend_->ui; }
HookLibraries& HeadlessPlatform::hook_libraries() { return backend_->hooks; }
Shell& HeadlessPlatform::shell() { return backend_->shell; }
HeadlessShell& HeadlessPlatform::shell_record() { return backend_->shell; }
HeadlessWindows& HeadlessPlatform::windows() { return backend_->desktop.windows(); }
CommandLink& HeadlessPlatform::command_link() { return backend_->link; }
HeadlessCommandLink& HeadlessPlatform::link_record() { return backend_->link; }
void HeadlessPlatform::set_input_desktop_locked(bool locked) { backend_->desktop.set_input_desktop_locked(locked); }

bool HeadlessPlatform::key_event(int32_t vk) { return backend_->desktop.key_event(vk); }
void HeadlessPlatform::refuse_keyboard_hook() { backend_->desktop.refuse_keyboard_hook(); }
bool HeadlessPlatform::keyboard_hook_installed() const { return backend_->desktop.keyboard_hook_installed(); }
int HeadlessPlatform::keyboard_hooks_installed() const { return backend_->desktop.keyboard_hooks_installed(); }
bool HeadlessPlatform::witness(const WitnessedInput& input) { return backend_->desktop.witness(input); }
const std::vector<ButtonEvent>& HeadlessPlatform::button_events() const { return backend_->desktop.buttons(); }
const std::vector<SentInput>& HeadlessPlatform::sent_inputs() const { return backend_->desktop.sent(); }
const std::vector<InputEvent>& HeadlessPlatform::input_events() const { return backend_->desktop.inputs(); }
const std::vector<std::string>& HeadlessPlatform::hook_library_calls() const { return backend_->hooks.calls(); }

// The window comes from the hook library's own state, and none means that nothing is sent.
// Coordinates keep only their low 16 bits, x in the lower half: (-1, 5) packs to 0x0005FFFF, so a
// reader must sign-extend each half to get -1 back. True means the message was sent, even if the
// form has no on_message.
bool HeadlessPlatform::library_mouse_event(int index, Point at, uintptr_t wparam) {
  Form* window = backend_->hooks.mouse_window();
  if (!window) return false;
  // MAKELPARAM(x, y): each coordinate in 16 bits.
  const auto lparam = static_cast<intptr_t>(static_cast<uint32_t>(static_cast<uint16_t>(at.x)) |
                                            static_cast<uint32_t>(static_cast<uint16_t>(at.y)) << 16);
  send_message(*window, backend_->hooks.base() + static_cast<uint32_t>(index), wparam, lparam);
  return true;
}

bool HeadlessPlatform::library_key_event(int name, int32_t scan, bool extended) {
  if (!backend_->hooks.keys()) return false;
  for (HeadlessForm* form : backend_->ui.live_forms()) {
    if (form->spec().window_class != "TForm_mainb") continue;
    const auto vk = static_cast<uint32_t>(name % kKeyGroupSize);
    const int32_t group = name / kKeyGroupSize;
    const bool up = group == kKeyGroupUp || group == kKeyGroupSystemUp;
    send_message(*form, backend_->desktop.register_window_message(std::to_string(name)), vk, 0);
    send_message(*form, backend_->desktop.register_window_message(kKeyCodesMessageName),
                 vk | static_cast<uint32_t>(static_cast<uint16_t>(scan)) << 16,
                 (extended ? kKeyCodesExtended : 0) | (up ? kKeyCodesUp : 0));
    return true;
  }
  return false;
}

double HeadlessPlatform::now() const { return backend_->loop.now(); }
size_t HeadlessPlatform::running_timers() const { return backend_->loop.running_timers(); }
void HeadlessPlatform::at(double at_ms, std::function<void()> action) {
  backend_->loop.at(at_ms, std::move(action));
}
void HeadlessPlatform::run_until(double at_ms) { backend_->loop.run_until(at_ms); }
bool HeadlessPlatform::run_main_loop_until(double limit_ms) {
  return backend_->loop.run_main_loop_until(limit_ms);
}

bool HeadlessPlatform::press_hotkey(uint32_t modifiers, int32_t vk) {
  return backend_->desktop.press_hotkey(modifiers, vk);
}
void HeadlessPlatform::set_cursor(Point p) { backend_->desktop.move_cursor(p); }
void HeadlessPlatform::set_pixel(Point p, uint32_t color) { backend_->desktop.set_pixel(p, color); }
void HeadlessPlatform::hold_hotkey_elsewhere(uint32_t modifiers, int32_t vk) {
  backend_->desktop.hold_hotkey_elsewhere(modifiers, vk);
}

void HeadlessPlatform::set_dpi(int32_t dpi) { backend_->desktop.set_dpi(dpi); }
void HeadlessPlatform::set_monitor_dpis(std::vector<int32_t> dpis) { backend_->desktop.set_monitor_dpis(std::move(dpis)); }

void HeadlessPlatform::add_window(uintptr_t id, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                  bool higher) {
  backend_->desktop.add_window(id, left, top, right, bottom, higher);
}

int HeadlessPlatform::higher_questions() const { return backend_->desktop.higher_questions(); }

void HeadlessPlatform::set_screen(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  backend_->desktop.set_screen(left, top, right, bottom);
}
int HeadlessPlatform::pixel_reads() const { return backend_->desktop.pixel_reads(); }
bool HeadlessPlatform::screen_kept() const { return backend_->desktop.screen_kept(); }
int HeadlessPlatform::moves_while_screen_kept() const { return backend_->desktop.moves_while_screen_kept(); }
void HeadlessPlatform::fill_pixels(const ScreenRect& area, uint32_t color) { backend_->desktop.fill_pixels(area, color); }
void HeadlessPlatform::set_monitors(std::vector<ScreenRect> monitors) {
  backend_->desktop.set_monitors(std::move(monitors));
}
int HeadlessPlatform::screen_copies() const { return backend_->desktop.screen_copies(); }
void HeadlessPlatform::set_copy_cost(double ms_per_pixel) { backend_->desktop.set_copy_cost(ms_per_pixel); }
int64_t HeadlessPlatform::largest_copy() const { return backend_->desktop.largest_copy(); }
void HeadlessPlatform::set_key_held(int32_t vk, bool held) { backend_->desktop.set_key_held(vk, held); }
void HeadlessPlatform::add_foreign_window(const std::string& window_class) {
  backend_->desktop.add_foreign_window(window_class);
}
void HeadlessPlatform::hold_instance(const std::string& name) { backend_->desktop.hold_instance(name); }

void HeadlessPlatform::answer(MbResult result) { backend_->ui.answer(result); }
void HeadlessPlatform::choose_menu_item(int index) { backend_->ui.choose_menu_item(index); }

const std::vector<ShownBox>& HeadlessPlatform::boxes() const { return backend_->ui.boxes(); }
const std::vector<ShownMenu>& HeadlessPlatform::menus() const { return backend_->ui.menus(); }
// Returned by value, so the test holds a snapshot that later registrations do not alter.
std::vector<Registration> HeadlessPlatform::registrations() const {
  return backend_->desktop.registrations();
}
const std::vector<uint32_t>& HeadlessPlatform::beeps() const { return backend_->desktop.beeps(); }
Point HeadlessPlatform::cursor() const { return backend_->desktop.cursor(); }
const std::vector<Point>& HeadlessPlatform::pointer_moves() const { return backend_->desktop.moves(); }
const TrayState& HeadlessPlatform::tray() const { return backend_->ui.tray(); }
const std::vector<std::string>& HeadlessPlatform::unanswered_questions() const {
  return backend_->ui.unanswered();
}
const std::vector<std::string>& HeadlessPlatform::reported_errors() const {
  return reported_errors_;
}
int HeadlessPlatform::working_set_trims() const { return backend_->desktop.trims(); }

std::vector<HeadlessForm*> HeadlessPlatform::forms() const { return backend_->ui.live_forms(); }

// Forms are searched in creation order and the first match wins, so a name used on two live forms
// gives the older form's control. The form owns the control, so the pointer must not be kept
// beyond the form's life.
HeadlessControl* HeadlessPlatform::control(const std::string& name) {
  for (HeadlessForm* f : backend_->ui.live_forms()) {
    if (HeadlessControl* c = f->find(name)) return c;
  }
  return nullptr;
}

}  // namespace qzr::headless
