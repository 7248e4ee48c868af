#include "app/main_window.h"

#include "app/main_texts.h"
#include "clicker/click_fields.h"
#include "core/errors.h"
#include "resource_ids.h"
#include "options/options_window.h"
#include "options/shell_commands.h"
#include "script/load_window.h"
#include "script/save_window.h"
#include "script/script_paths.h"
#include "state/digit_fields.h"
#include "state/option_keys.h"
#include "state/remind.h"
#include "tasks/task_format.h"

namespace qzr {

namespace t = main_texts;

TForm_mainb::TForm_mainb(Platform& platform) : platform_(platform) {
  FormSpec spec;
  spec.window_class = "TForm_mainb";
  spec.caption = t::kCaption;
  spec.client_w = kTabsWidth;
  spec.client_h = kTabsHeight + kMessageLineHeight;
  spec.minimize_box = true;
  spec.maximize_box = false;
  spec.icon_id = QZR_ICON_APP;
  form_ = platform_.ui().create_form(spec);
  const std::string exe = platform_.executable_path();
  const size_t slash = exe.find_last_of("\\/");
  state.app_path = slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
  {
    // The layout depends on it: the web panes, or the library and the strip of keys.
    IniFile options(platform_.files(), platform_.codec(), state.app_path + option_keys::kFileName);
    with_web_ = web_host(options).has_value();
  }
  build_layout();

  Ui& ui = platform_.ui();
  tray_ = std::make_unique<TrayIcon>(ui, *form_);
  message_display_ = std::make_unique<MessageLineDisplay>(*Label_message, *Label_running, *tray_);
  message_line_ = std::make_unique<MessageLine>(*message_display_, ui.create_timer(*form_, 0, false));
  Timer_main = ui.create_timer(*form_, 200, false);
  std::unique_ptr<Timer> task_timer = ui.create_timer(*form_, kWatcherPeriodMs, false);
  Timer1 = ui.create_timer(*form_, 1000, true);

  recording_display_ = std::make_unique<RecordingDisplay>(*SB_main, *Panel_time, *Timer_main, *tray_);
  playback_fields_ = std::make_unique<PlaybackFields>(*TrackBar_main, *Edit_playt, *CB_playkeys,
                                                      PlaybackFields::WindowBoxes{*CB_follow, *Edit_wait, *CB_scale},
                                                      *message_line_);
  chain_progress_ =
      std::make_unique<ChainProgress>(*playback_fields_, *recording_display_, current_script_, platform_, state);
  clicker_fields_ =
      std::make_unique<ClickerFields>(*CB_me, *CB_s, *E_delay, *CB1, click_fields_, *Label_rate, platform_.desktop(),
                                      *message_line_);
  task_display_ = std::make_unique<TaskListDisplay>(*ListBox_task, *SB_main);
  tasks_ = std::make_unique<TaskList>(task_display_.get());
  hotkeys_ = std::make_unique<HotkeyDisplay>(platform_.desktop(), state, *form_, *message_line_, *Label9,
                                             *Label11, *Label_hot1, *Label_hot2);
  web_panes_ = std::make_unique<WebPaneControls>(*PageControl1, *wb_gg1, *WB_gg, *Timer1);
  watcher_ = std::make_unique<TaskWatcher>(platform_, state, *tasks_, playback_, *playback_fields_, *task_display_,
                                           std::move(task_timer));
  playback_fields_->watch(*watcher_);

  Timer_main->on_timer = [this] { recording_display_->blink(); };
  Timer1->on_timer = [this] { Timer1Timer(state, *web_panes_); };
  PageControl1->events.on_change = [this] { PageControl1Change(); };
  wb_gg1->events.on_document_complete = [this] { WB_ggDocumentComplete(*web_panes_); };
  WB_gg->events.on_document_complete = [this] { WB_ggDocumentComplete(*web_panes_); };

  form_->events.on_close_query = [this] { return close_query(); };
  form_->events.on_destroy = [this] { FormDestroy(); };
  form_->events.on_hotkey = [this](int32_t id) { on_hotkey(id); };
  form_->events.on_message = [this](const WindowMessage& m) { return on_message(m); };
  form_->events.on_minimize = [this] { ApplicationEvents1Minimize(); };
  outside_ = std::make_unique<OutsideCommands>(platform_.command_link(), *this, ui.create_timer(*form_, 0, false));
  form_->events.on_copy_data = [this](uint32_t tag, const std::string& bytes) -> intptr_t {
    return tag == kCommandMagic ? outside_->receive(bytes) : 0;
  };
  form_->events.on_restore = [this] { ApplicationEvents1Restore(); };
  E_delay->events.on_key_press = [this](KeyPressEvent& e) { Edit_playtKeyPress(e); };
  E_delay->events.on_change = [this] { clicker_fields_->interval_changed(); };
  for (const ClickFieldInfo& f : kClickFields) {
    Control* field = click_fields_[static_cast<int>(f.field)];
    field->events.on_key_press = [this](KeyPressEvent& e) { Edit_playtKeyPress(e); };
    field->events.on_change = [this, which = f.field] { clicker_fields_->field_changed(which); };
  }
  Edit_playt->events.on_key_press = [this](KeyPressEvent& e) { Edit_playtKeyPress(e); };
  Edit_playt->events.on_change = [this] { Edit_playtChange(); };
  CB_playkeys->events.on_click = [this] { CB_playkeysClick(); };
  CB_follow->events.on_click = [this] { CB_followClick(); };
  Edit_wait->events.on_key_press = [this](KeyPressEvent& e) { Edit_playtKeyPress(e); };
  Edit_wait->events.on_change = [this] { Edit_waitChange(); };
  CB_scale->events.on_click = [this] { CB_scaleClick(); };
  form_->find("SpeedButton1")->events.on_click = [this] { SpeedButton1Click(); };
  form_->find("SpeedButton7")->events.on_click = [this] { SpeedButton1Click(); };
  form_->find("SpeedButton2")->events.on_click = [this] { SpeedButton2Click(); };
  form_->find("sbu_task")->events.on_click = [this] { sbu_taskClick(); };
  form_->find("sbu_set")->events.on_click = [this] { TForm_xxset(platform_, state, *form_).show_modal(); };
  form_->find("SpeedButton6")->events.on_click = [this] { createlnk(platform_.shell(), state.app_path); };
  form_->find("sbu_help")->events.on_click = [this] { open_help(platform_.shell(), platform_.files(), messages(), state.app_path); };
  form_->find("SpeedButton4")->events.on_click = [this] {
    open_script_folder(platform_.shell(), platform_.files(), state.app_path);
  };
  form_->find("SpeedButton3")->events.on_click = [this] { SpeedButton3Click(); };

  FormCreate();
}

TForm_mainb::~TForm_mainb() = default;

void TForm_mainb::FormCreate() {
  hook_messages_ = std::make_unique<HookMessages>(platform_.desktop());

  // Temporary files of replacements that a kill or a power cut interrupted.
  platform_.files().remove_stale_temporaries(state.app_path);
  platform_.files().remove_stale_temporaries(script_folder_path(state.app_path));
  state.task_ini = std::make_unique<IniFile>(platform_.files(), platform_.codec(), state.app_path + kTaskFileName);
  state.option_ini =
      std::make_unique<IniFile>(platform_.files(), platform_.codec(), state.app_path + option_keys::kFileName);
  for (auto [ini, name] : {std::pair{state.task_ini.get(), kTaskFileName}, {state.option_ini.get(), option_keys::kFileName}}) {
    ini->on_written_in_place = [this, file = std::string(name), told = false]() mutable {
      if (told) return;
      told = true;
      messages().say(t::written_in_place(file));
    };
  }
  if (Label_strip_play) hotkeys_->also_show_play_keys_on(*Label_strip_play);
  hotkeys_->reg_hotkeys();
  const option_keys::OptionKey no_keys = option_keys::kPlayNoKeys;
  CB_playkeys->set_checked(state.option_ini->read_integer(no_keys.section, no_keys.key, 0) != 1);
  {
    namespace o = option_keys;
    IniFile& ini = *state.option_ini;
    CB_follow->set_checked(ini.read_integer(o::kPlayNoFollow.section, o::kPlayNoFollow.key, 0) != 1);
    CB_scale->set_checked(ini.read_integer(o::kPlayScale.section, o::kPlayScale.key, 0) == 1);
    // Shown as it reads; the edit starts with the default, so a file without the key stays so.
    const std::string wait =
        std::to_string(o::wait_seconds_of(ini.read_string(o::kPlayWait.section, o::kPlayWait.key, "")));
    if (wait != Edit_wait->text()) Edit_wait->set_text(wait);
  }
  restore_click_fields();
  recorder_ = std::make_unique<Recorder>(platform_, state, current_script_, *form_, *recording_display_, messages());
  activity_band_ = std::make_unique<ActivityBand>(*message_display_, *message_line_, [this] { return activity_now(); },
                                                  platform_.ui().create_timer(*form_, 0, false));
  task_display_->on_watching = [this] { activity_band_->wake(); };
  if (!with_web_)
    library_tab_ = std::make_unique<LibraryTab>(platform_, state, *tasks_, *form_, *TabSheet6, kPageHeight,
                                                current_script_, *recording_display_, *this);
}

void TForm_mainb::PageControl1Change() {
  qzr::PageControl1Change(state, *web_panes_);
  // Page index 2 is the third tab. The library is told of every page change, so it also learns
  // when it is hidden.
  if (library_tab_) library_tab_->shown(PageControl1->position() == 2);
}

// The task watcher is left out: watching alone does not count as an activity here.
bool TForm_mainb::activity_running() {
  const Running now = running();
  return now.recording || now.playing || now.clicking;
}

// Dereferences the recorder and the watcher, so it may be called only once the constructor has
// finished.
Running TForm_mainb::running() const {
  return {.recording = recorder_->recording(),
          .clicking = clicker_.clicking(),
          .watching = watcher_->running(),
          .playing = playback_.playing()};
}

ActivityNow TForm_mainb::activity_now() const {
  return {.recording = recorder_->recording(),
          .frames = recorder_->frame_count(),
          .clicking = clicker_.clicking(),
          .clicks = clicker_.clicks(),
          .playing = playback_.under_way(),
          .stopping = playback_.stop_requested(),
          .progress = playback_.progress(),
          .watching = watcher_->running()};
}

// The dialog is a temporary that lives until show_modal returns, so nothing may keep a pointer to
// it afterwards.
void TForm_mainb::SpeedButton1Click() { TForm_hkset(platform_, state, *form_, *hotkeys_).show_modal(); }

void TForm_mainb::sbu_taskClick() {
  TForm_task window(platform_, state, *form_, *watcher_, *tasks_);
  task_window = &window;
  window.on_closed = [this] { task_window = nullptr; };
  window.show_modal();
}

void TForm_mainb::SpeedButton2Click() { TForm_addjb(platform_, state, *form_).show_modal(); }

void TForm_mainb::SpeedButton3Click() { TForm_readjb(platform_, state, *form_, current_script_, *recording_display_).show_modal(); }

void TForm_mainb::FormShow() {
  if (shown_once_) return;
  shown_once_ = true;

  state.gg_loaded = false;
  P_main->set_position(0);
  CB_me->set_selected_index(0);
  CB_s->set_selected_index(0);

  playback_.reset();
  clicker_.stop();
  watcher_->halt();

  tasks_->refresh(*state.task_ini);

  namespace o = option_keys;
  IniFile& options = *state.option_ini;
  if (options.read_integer(o::kAutotask.section, o::kAutotask.key, 0) == 1) watcher_->start();

  hotkeys_->show_click_keys(options.read_string(o::kClickStart.section, o::kClickStart.key, ""),
                            options.read_string(o::kClickStop.section, o::kClickStop.key, ""));

  if (form_->minimized()) form_->restore();

  tray_->add();
}

bool TForm_mainb::close_query() {
  if (remind_yes(platform_.ui(), t::kExitQuestion)) exit_now();
  return false;
}

void TForm_mainb::exit_now() {
  const Outcome exit = decide(Ask::Exit, running());
  if (exit.end_playback) playback_.stop();
  // The status line keeps its word on the watcher.
  if (exit.end_watching) watcher_->halt();
  tray_->remove();
  if (exit.end_recording) recorder_->stop();
  // A click loop would otherwise keep the program alive until its stop key is pressed.
  if (exit.end_clicking) clicker_.stop();
  save_click_fields();
  // Loops further down the stack still use the window: it is hidden now and goes away once
  // they have unwound and the main loop has ended.
  form_->hide();
  platform_.pump().quit();
}

void TForm_mainb::FormDestroy() {}

bool TForm_mainb::on_message(const WindowMessage& message) {
  if (const std::optional<HookEvent> event = hook_messages_->decode(message)) recorder_->on_hook_event(*event);
  if (message.msg == kTrayCallbackMessage) {
    on_tray_icon(message.lparam);
    return true;
  }
  return false;
}

// For the tray callback, lparam carries the mouse message: WM_RBUTTONUP is 517 and
// WM_LBUTTONDBLCLK is 515. Others are ignored.
void TForm_mainb::on_tray_icon(intptr_t mouse_message) {
  constexpr intptr_t kRightButtonUp = 517;
  constexpr intptr_t kLeftDoubleClick = 515;
  if (mouse_message == kRightButtonUp) {
    // Windows dismisses a tray menu on a click elsewhere only if its owner is in the foreground,
    // so this comes before the menu opens.
    form_->bring_to_front();
    Point p = platform_.desktop().cursor_pos();
    // The result is the item's position in this list, so reordering the items means changing the
    // two tests below. Any other value does nothing.
    int chosen = platform_.ui().popup_menu(*form_, p.x, p.y, {t::kMenuShow, t::kMenuExit});
    if (chosen == 0) N2Click();
    if (chosen == 1) N1Click();
  } else if (mouse_message == kLeftDoubleClick) {
    restore_and_front();
  }
}

void TForm_mainb::N2Click() { restore_and_front(); }

void TForm_mainb::N1Click() { form_->close(); }

void TForm_mainb::restore_and_front() {
  form_->restore();
  form_->bring_to_front();
}

// Without its taskbar button the window is reached through the tray icon, and messages are
// repeated as balloons until it is restored.
void TForm_mainb::ApplicationEvents1Minimize() {
  form_->set_taskbar_button(false);
  message_display_->set_in_tray(true);
}

void TForm_mainb::ApplicationEvents1Restore() {
  form_->set_taskbar_button(true);
  message_display_->set_in_tray(false);
  // A task window hidden for a colour capture comes back with the program.
  if (task_window) task_window->form().restore();
}

void TForm_mainb::Edit_playtKeyPress(KeyPressEvent& event) { digits_only(event, platform_.desktop(), 1); }

void TForm_mainb::CB_playkeysClick() {
  namespace o = option_keys;
  // Stored inverted to match the key's meaning: checked writes 0, unchecked writes 1.
  state.option_ini->write_integer(o::kPlayNoKeys.section, o::kPlayNoKeys.key, CB_playkeys->checked() ? 0 : 1);
}

void TForm_mainb::CB_followClick() {
  namespace o = option_keys;
  state.option_ini->write_integer(o::kPlayNoFollow.section, o::kPlayNoFollow.key, CB_follow->checked() ? 0 : 1);
}

void TForm_mainb::Edit_waitChange() {
  namespace o = option_keys;
  // The system reports a text the program set too: what the file holds is not written again.
  const std::string text = Edit_wait->text();
  if (state.option_ini->read_string(o::kPlayWait.section, o::kPlayWait.key, "\n") == text) return;
  state.option_ini->write_string(o::kPlayWait.section, o::kPlayWait.key, text);
}

void TForm_mainb::CB_scaleClick() {
  namespace o = option_keys;
  state.option_ini->write_integer(o::kPlayScale.section, o::kPlayScale.key, CB_scale->checked() ? 1 : 0);
}

namespace {

// Maps each number field to its settings key for both saving and restoring, so the two cannot
// drift apart. Hold leaves the switch and takes the final return, which also gives every path a
// value.
const option_keys::OptionKey& option_key_of(ClickField field) {
  namespace o = option_keys;
  switch (field) {
    case ClickField::Count:
      return o::kClickCount;
    case ClickField::Spread:
      return o::kClickSpread;
    case ClickField::Offset:
      return o::kClickOffset;
    case ClickField::Hold:
      break;
  }
  return o::kClickHold;
}

}  // namespace

void TForm_mainb::save_click_fields() {
  std::vector<IniFile::KeyWrite> values;
  // Takes the texts straight from the edits, as typed and without a range check.
  for (const ClickFieldInfo& f : kClickFields)
    values.push_back({option_key_of(f.field).key, click_fields_[static_cast<int>(f.field)]->text()});
  // A settings file that cannot be written is reported; the run starts and the exit goes on
  // all the same.
  try {
    state.option_ini->write_strings(option_keys::kClickerSection, values);
  } catch (const AppError& e) {
    // The report callback may be unset, in which case the failure passes silently.
    if (platform_.error_report()) platform_.error_report()(e.what());
  }
}

// The texts come back in the order of the keys, so index i pairs each with its entry in
// kClickFields. A field not yet stored shows 0. show_field sets the edit and the cached text
// together.
void TForm_mainb::restore_click_fields() {
  std::vector<IniFile::KeyRead> keys;
  for (const ClickFieldInfo& f : kClickFields) keys.push_back({option_key_of(f.field).key, "0"});
  const std::vector<std::string> texts = state.option_ini->read_strings(option_keys::kClickerSection, keys);
  for (size_t i = 0; i < std::size(kClickFields); ++i) clicker_fields_->show_field(kClickFields[i].field, texts[i]);
}

void TForm_mainb::Edit_playtChange() { refill_when_empty(*Edit_playt); }

void TForm_mainb::count_changed(Control& field) { refill_when_empty(field); }

}  // namespace qzr
