#include "app/main_views.h"

#include "app/main_texts.h"
#include "clicker/click_rate.h"
#include "hotkeys/registration.h"
#include "library/library_tab_texts.h"
#include "platform/platform.h"
#include "script/script_format.h"
#include "script/script_paths.h"
#include "script/script_texts.h"
#include "state/option_keys.h"
#include "state/program_state.h"

namespace qzr {

int32_t PlaybackFields::window_wait_seconds() { return option_keys::wait_seconds_of(windows_.wait_field.text()); }

namespace t = main_texts;

void TrayIcon::add() {
  spec_.id = kId;
  spec_.callback_message = kCallbackMessage;
  spec_.image = TrayImage::Normal;
  spec_.tip = t::kTrayTip;
  ui_.tray_add(window_, spec_);
}

void TrayIcon::remove() { ui_.tray_delete(window_, spec_); }

// The flag flips before the image is chosen, so the first tick after construction shows the
// alternate image.
void TrayIcon::blink() {
  blinking_ = !blinking_;
  spec_.image = blinking_ ? TrayImage::Alternate : TrayImage::Normal;
  ui_.tray_modify(window_, spec_);
}

void TrayIcon::rest() {
  spec_.image = TrayImage::Normal;
  ui_.tray_modify(window_, spec_);
}

void MessageLineDisplay::show_message(const std::string& text) {
  line_.set_text(text);
  // One of the two shows, so that they never stand over each other.
  line_.set_visible(!text.empty());
  running_.set_visible(text.empty());
  if (in_tray_ && !text.empty()) tray_.balloon(text);
  if (on_message) on_message();
}

void RecordingDisplay::show_script_name(const std::string& name) {
  status_bar_.set_panel_text(0, t::kPanelFile + name);
}

void RecordingDisplay::show_frame_count(int32_t frames) {
  status_bar_.set_panel_text(1, t::kPanelFrames + std::to_string(frames));
}

namespace {

// The scripts a chain left out stand on the message line until the next chain starts.
constexpr const char* kChainMissingCondition = "chain_missing";

}  // namespace

void ChainProgress::begin() {
  missing_.clear();
  fields_.messages()->clear_condition(kChainMissingCondition);
}

void ChainProgress::show_chain_run(size_t step, size_t steps, const std::string& name, int32_t run, int32_t runs) {
  status_.show_script_name(name);
  IniFile script(platform_.files(), platform_.codec(), named_script_path(state_.app_path, name));
  status_.show_frame_count(read_frame_count(script).value_or(0));
  fields_.messages()->say(library_tab_texts::chain_run_text(step, steps, name, run, runs));
}

// Names gather in one list: after A and then B are skipped, the condition reads A、B behind its
// prefix.
void ChainProgress::skip_missing(const std::string& name) {
  missing_ += (missing_.empty() ? "" : "、") + name;
  fields_.messages()->set_condition(kChainMissingCondition, library_tab_texts::kChainMissing + missing_);
}

void ChainProgress::chain_ended(const std::string& why) {
  current_.show(status_);
  fields_.messages()->say(why.empty() ? library_tab_texts::kChainEnded : why);
}

// Switching off also resets both lights, since the timer may have stopped on a red or alternate
// phase.
void RecordingDisplay::show_recording(bool on) {
  blink_timer_.set_enabled(on);
  if (on) return;
  indicator_.set_color(kSkyBlue);
  tray_.rest();
}

void RecordingDisplay::blink() {
  indicator_.set_color(indicator_.color() == kSkyBlue ? kRed : kSkyBlue);
  tray_.blink();
}

void ClickerFields::show_clicks(int64_t clicks, double per_second) {
  rate_.set_text(click_rate_text(clicks, per_second));
}

void TaskListDisplay::show_watching(bool on) {
  status_bar_.set_panel_text(2, on ? t::kTaskOn : t::kTaskOff);
  if (on && on_watching) on_watching();
}

void HotkeyDisplay::show_click_keys(const std::string& start, const std::string& stop) {
  click_start_.set_text(start);
  click_stop_.set_text(stop);
}

// Registration comes first because it is handed the two playback labels, whose texts the strip
// then copies.
void HotkeyDisplay::reg_hotkeys() {
  const HotkeyProblems problems = qzr::reg_hotkeys(*state_.option_ini, desktop_, window_, play_start_, play_stop_);
  if (strip_) {
    // Until the settings name them, both labels show a placeholder, not a key.
    const bool none = play_start_.text() == t::kPlayLabelInitial && play_stop_.text() == t::kPlayLabelInitial;
    strip_->set_text(none ? library_tab_texts::kNoPlayKeys : play_start_.text() + "      " + play_stop_.text());
  }
  constexpr const char* kCondition = "hotkeys";
  if (problems.empty()) {
    messages_.clear_condition(kCondition);
  } else {
    messages_.set_condition(kCondition, hotkey_problems_text(problems));
  }
}

}  // namespace qzr
