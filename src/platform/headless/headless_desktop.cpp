#include "platform/headless/headless_desktop.h"

#include <algorithm>

#include "core/text.h"
#include "platform/headless/backend.h"
#include "platform/headless/headless_form.h"

namespace qzr::headless {

namespace {

constexpr uint32_t kFirstWindowMessage = 0xC000;
// MOD_NOREPEAT changes the delivery, not the combination: Wine refuses Ctrl+F1 with it when
// Ctrl+F1 is taken.
constexpr uint32_t kModNoRepeat = 0x4000;

// The bit is masked on both sides, so 0x4002 and 0x0002 with the same key are one combination,
// whichever was registered first.
bool same_combination(const Registration& r, uint32_t modifiers, int32_t vk) {
  return (r.modifiers & ~kModNoRepeat) == (modifiers & ~kModNoRepeat) && r.vk == vk;
}

}  // namespace

// A row is added only after both tables are checked, so a refused call changes nothing. Two forms
// may use the same id, since ids are compared together with the form's handle.
bool HeadlessDesktop::register_hotkey(Form& form, int32_t id, uint32_t modifiers, int32_t vk) {
  const uintptr_t handle = form.native_handle();
  for (const Registration& r : foreign_hotkeys_)
    if (same_combination(r, modifiers, vk)) return false;
  for (const Registration& r : registrations_) {
    if (same_combination(r, modifiers, vk)) return false;
    // Windows keeps both and Wine replaces the old one; refusing makes a program that
    // re-registers without unregistering fail here instead of differing between the two.
    if (r.form == handle && r.id == id) return false;
  }
  registrations_.push_back({handle, id, modifiers, vk});
  return true;
}

void HeadlessDesktop::unregister_hotkey(Form& form, int32_t id) {
  const uintptr_t handle = form.native_handle();
  std::erase_if(registrations_,
                [&](const Registration& r) { return r.form == handle && r.id == id; });
}

bool HeadlessDesktop::holds_hotkey(uint32_t modifiers, int32_t vk) {
  return std::any_of(registrations_.begin(), registrations_.end(),
                     [&](const Registration& r) { return same_combination(r, modifiers, vk); });
}

// Part of a form's teardown: its combinations become free for other forms, and press_hotkey no
// longer finds them.
void HeadlessDesktop::drop_registrations_of(uintptr_t form) {
  std::erase_if(registrations_, [&](const Registration& r) { return r.form == form; });
}

// True means that a live form holds the combination, even if it has set no handler.
bool HeadlessDesktop::press_hotkey(uint32_t modifiers, int32_t vk) {
  for (const Registration& r : registrations_) {
    if (!same_combination(r, modifiers, vk)) continue;
    HeadlessForm* form = backend_.ui.live_form(r.form);
    if (!form) return false;
    // The handler may unregister the hotkey or destroy its form, which would leave r and form
    // dangling, so the id and the handler are copied before it runs.
    const int32_t id = r.id;
    const auto on_hotkey = form->events.on_hotkey;
    if (on_hotkey) backend_.run([&] { on_hotkey(id); });
    return true;
  }
  return false;
}

uintptr_t HeadlessDesktop::window_at(Point p) { return windows_.at(p); }

bool HeadlessDesktop::runs_higher(uintptr_t window) {
  ++higher_questions_;
  const HeadlessWindows::Window* w = windows_.find(window);
  return w && w->higher;
}

std::optional<WindowInfo> HeadlessDesktop::window_info(uintptr_t window) {
  const HeadlessWindows::Window* w = windows_.find(window);
  if (!w) return std::nullopt;
  return w->info;
}

std::optional<ScreenRect> HeadlessDesktop::window_rect(uintptr_t window) {
  const HeadlessWindows::Window* w = windows_.find(window);
  if (!w) return std::nullopt;
  return w->info.rect;
}

int32_t HeadlessDesktop::window_dpi(uintptr_t window) {
  const HeadlessWindows::Window* w = windows_.find(window);
  return w ? w->dpi : dpi_;
}

bool HeadlessDesktop::key_held(int32_t vk) {
  // Uses find, not operator[], so that asking about a key adds no entry for it.
  const auto it = held_keys_.find(vk);
  return it != held_keys_.end() && it->second;
}

uint32_t HeadlessDesktop::register_window_message(const std::string& name) {
  // The size is taken before the insertion: the first name gets 0xC000, the second 0xC001. A known
  // name keeps its number, and numbers stay distinct because no name is ever removed.
  const auto [it, added] = window_messages_.try_emplace(
      to_lower_ascii(name), kFirstWindowMessage + static_cast<uint32_t>(window_messages_.size()));
  return it->second;
}

bool HeadlessDesktop::top_level_window_exists(const std::string& window_class) {
  for (HeadlessForm* f : backend_.ui.live_forms()) {
    if (equals_ascii_nocase(f->spec().window_class, window_class)) return true;
  }
  return std::any_of(foreign_windows_.begin(), foreign_windows_.end(),
                     [&](const std::string& c) { return equals_ascii_nocase(c, window_class); });
}

// Names given to hold_instance are in the same list, so they fail here like a second claim.
// Nothing takes a name out again: a claim lasts as long as the desktop.
bool HeadlessDesktop::claim_instance(const std::string& name) {
  // Mutex names are case-sensitive.
  if (std::find(claimed_.begin(), claimed_.end(), name) != claimed_.end()) return false;
  claimed_.push_back(name);
  return true;
}

}  // namespace qzr::headless

namespace qzr::headless {

namespace {

// The address of on_key_ serves as the hook's identity: the desktop keeps it, and the destructor
// hands it back to be cleared. It holds because the object stays in one place on the heap while
// its unique_ptr is passed on.
class HeadlessKeyboardHook : public KeyboardHook {
 public:
  HeadlessKeyboardHook(HeadlessDesktop& desktop, std::function<void(const HookedKey&)> on_key)
      : desktop_(desktop), on_key_(std::move(on_key)) {}
  ~HeadlessKeyboardHook() override { desktop_.release_keyboard_hook(&on_key_); }
  const std::function<void(const HookedKey&)>* callback() const { return &on_key_; }

 private:
  HeadlessDesktop& desktop_;
  std::function<void(const HookedKey&)> on_key_;
};

// Works like the keyboard hook above, with the address of on_input_ as its identity.
class HeadlessInputWitness : public InputWitness {
 public:
  HeadlessInputWitness(HeadlessDesktop& desktop, std::function<void(const WitnessedInput&)> on_input)
      : desktop_(desktop), on_input_(std::move(on_input)) {}
  ~HeadlessInputWitness() override { desktop_.release_witness(&on_input_); }
  const std::function<void(const WitnessedInput&)>* callback() const { return &on_input_; }

 private:
  HeadlessDesktop& desktop_;
  std::function<void(const WitnessedInput&)> on_input_;
};

}  // namespace

// Compares the offset from the edge, so left + width is never formed. A monitor at 1920 with width
// 1280 holds x from 1920 to 3199.
bool HeadlessDesktop::on_monitor(int32_t x, int32_t y) const {
  return std::any_of(monitors_.begin(), monitors_.end(), [&](const ScreenRect& m) {
    return x >= m.left && x - m.left < m.width && y >= m.top && y - m.top < m.height;
  });
}

class HeadlessScreenKeep : public ScreenHold {
 public:
  explicit HeadlessScreenKeep(HeadlessDesktop& desktop) : desktop_(desktop) { ++desktop_.screen_keeps_; }
  ~HeadlessScreenKeep() override { --desktop_.screen_keeps_; }

 private:
  HeadlessDesktop& desktop_;
};

std::unique_ptr<ScreenHold> HeadlessDesktop::keep_screen() { return std::make_unique<HeadlessScreenKeep>(*this); }

// Off the monitors the answer is 0xFFFFFFFF, the CLR_INVALID of the Windows GetPixel; such reads
// are counted as well.
uint32_t HeadlessDesktop::screen_pixel(Point p) {
  ++pixel_reads_;
  if (!on_monitor(p.x, p.y)) return 0xFFFFFFFF;
  auto it = pixels_.find({p.x, p.y});
  return it == pixels_.end() ? 0 : it->second;
}

// Pixels off the monitors are stored too, but reads show them only once a monitor covers them.
void HeadlessDesktop::fill_pixels(const ScreenRect& area, uint32_t color) {
  for (int32_t y = area.top; y < area.top + area.height; ++y)
    for (int32_t x = area.left; x < area.left + area.width; ++x) pixels_[{x, y}] = color;
}

std::vector<int32_t> HeadlessDesktop::area_dpis(const ScreenRect& area) {
  std::vector<int32_t> dpis;
  for (size_t i = 0; i < monitors_.size(); ++i) {
    const ScreenRect& m = monitors_[i];
    if (int64_t{area.left} < int64_t{m.left} + m.width && int64_t{m.left} < int64_t{area.left} + area.width &&
        int64_t{area.top} < int64_t{m.top} + m.height && int64_t{m.top} < int64_t{area.top} + area.height)
      dpis.push_back(i < monitor_dpis_.size() ? monitor_dpis_[i] : dpi_);
  }
  return dpis;
}

ScreenRect HeadlessDesktop::virtual_screen() {
  if (monitors_.empty()) return {};
  // Edges are summed in 64 bits, as left + width may pass the int32_t range. Monitors at 0 (width
  // 1920) and at -1280 (width 1280) give left -1280 and width 3200.
  int64_t left = monitors_[0].left, top = monitors_[0].top;
  int64_t right = left + monitors_[0].width, bottom = top + monitors_[0].height;
  for (const ScreenRect& m : monitors_) {
    left = std::min<int64_t>(left, m.left);
    top = std::min<int64_t>(top, m.top);
    right = std::max<int64_t>(right, int64_t{m.left} + m.width);
    bottom = std::max<int64_t>(bottom, int64_t{m.top} + m.height);
  }
  return {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
          static_cast<int32_t>(bottom - top)};
}

void HeadlessDesktop::copy_screen(const ScreenRect& area, std::vector<uint32_t>& pixels) {
  ++screen_copies_;
  pixels.assign(static_cast<size_t>(std::max(0, area.width)) * static_cast<size_t>(std::max(0, area.height)), 0);
  largest_copy_ = std::max(largest_copy_, static_cast<int64_t>(pixels.size()));
  backend_.loop.spend(copy_cost_ms_ * static_cast<double>(pixels.size()));
  size_t i = 0;
  for (int64_t y = area.top; y < int64_t{area.top} + area.height; ++y) {
    for (int64_t x = area.left; x < int64_t{area.left} + area.width; ++x, ++i) {
      const auto px = static_cast<int32_t>(x), py = static_cast<int32_t>(y);
      if (x != px || y != py || !on_monitor(px, py)) {
        pixels[i] = 0xFFFFFFFF;
        continue;
      }
      auto it = pixels_.find({px, py});
      if (it != pixels_.end()) pixels[i] = it->second;
    }
  }
}

void HeadlessDesktop::mouse_button(uint32_t button) {
  buttons_.push_back({button, cursor_, backend_.loop.now()});
  // The event carries no point, while the button record above takes the pointer's current place.
  inputs_.push_back(InputEvent::mouse(button, std::nullopt));
}

// Both records get the given point; cursor_ stays where it was.
void HeadlessDesktop::mouse_button_at(Point p, uint32_t button) {
  buttons_.push_back({button, p, backend_.loop.now()});
  inputs_.push_back(InputEvent::mouse(button, p));
}

void HeadlessDesktop::send_events(const std::vector<InputEvent>& events) {
  // Keeps the events of one call together with their time, while inputs_ below joins them to the
  // button events in one sequence.
  sent_.push_back({events, backend_.loop.now()});
  inputs_.insert(inputs_.end(), events.begin(), events.end());
}

std::unique_ptr<KeyboardHook> HeadlessDesktop::install_keyboard_hook(std::function<void(const HookedKey&)> on_key) {
  if (refuse_keyboard_hook_) return nullptr;
  auto hook = std::make_unique<HeadlessKeyboardHook>(*this, std::move(on_key));
  // The newest hook takes over. When an older one is destroyed later, release_keyboard_hook sees
  // another address and leaves this one installed.
  keyboard_hook_ = hook->callback();
  ++keyboard_hooks_installed_;
  return hook;
}

bool HeadlessDesktop::key_event(int32_t vk) {
  if (!keyboard_hook_) return false;
  const std::function<void(const HookedKey&)>& hook = *keyboard_hook_;
  // 91 and 92 are the left and right Windows keys, 17 is Control. They come from the test's key
  // states, which the event itself does not change.
  const HookedKey key{.vk = vk, .windows_held = key_held(91) || key_held(92), .control_held = key_held(17)};
  backend_.run([&hook, key] { hook(key); });
  return true;
}

std::unique_ptr<InputWitness> HeadlessDesktop::watch_input(std::function<void(const WitnessedInput&)> on_input) {
  auto witness = std::make_unique<HeadlessInputWitness>(*this, std::move(on_input));
  witness_ = witness->callback();
  return witness;
}

bool HeadlessDesktop::witness(const WitnessedInput& input) {
  if (!witness_) return false;
  const std::function<void(const WitnessedInput&)>& on_input = *witness_;
  backend_.run([&on_input, input] { on_input(input); });
  // Tells that a callback was run, not that it succeeded: its errors end in backend_.run.
  return true;
}

}  // namespace qzr::headless
