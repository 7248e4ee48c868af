#pragma once
// The main window: the program. It owns the program state, the current script, the activities
// and the controls of its layout (the tabs and their pages, the status and message lines) but
// the script library's: without a web host the library builds and owns the third tab's
// controls (library/library_tab.h), and each other window owns its own. It receives the global
// hotkeys and lives in the tray. Each subsystem sees the main window's controls only through a
// small adapter (main_views.h).
#include <cstdint>
#include <memory>
#include <string>

#include "app/activity_band.h"
#include "app/main_views.h"
#include "clicker/click_loop.h"
#include "library/library_tab.h"
#include "outside/handover.h"
#include "platform/platform.h"
#include "script/current_script.h"
#include "script/playback.h"
#include "script/recorder.h"
#include "state/activity_rules.h"
#include "state/program_state.h"
#include "tasks/task_list.h"
#include "tasks/task_watcher.h"
#include "tasks/task_window.h"

namespace qzr {

class TForm_mainb final : public LibraryTabHost, public OutsideRunner {
  // First, so that the window outlives the timers and controls that refer to it.
  Platform& platform_;
  std::unique_ptr<Form> form_;

 public:
  static constexpr uint32_t kTrayCallbackMessage = TrayIcon::kCallbackMessage;
  static constexpr uint32_t kSkyBlue = RecordingDisplay::kSkyBlue;
  static constexpr uint32_t kRed = RecordingDisplay::kRed;
  // The tabs' area (96-DPI pixels) and the message line below it, two lines high. Every tab is
  // as tall as the first, whose controls stand above the web strip along its bottom; the tabs'
  // headers and borders come around it.
  static constexpr int kTabsWidth = 338;
  static constexpr int kTabFrameHeight = 26;
  // The first tab's rows: the kind and interval, the hotkeys and the box, then two rows of
  // number fields and the line of the run's figures.
  static constexpr int kClickerBaseRows = 92;
  static constexpr int kClickerRowHeight = 24;
  static constexpr int kClickerFieldRowsHeight = 2 * kClickerRowHeight + 18;
  static constexpr int kClickerRowsHeight = kClickerBaseRows + kClickerFieldRowsHeight;
  static constexpr int kWebStripHeight = 90;
  static constexpr int kPageHeight = kClickerRowsHeight + kWebStripHeight;
  static constexpr int kTabsHeight = kPageHeight + kTabFrameHeight;
  static constexpr int kMessageLineHeight = 32;

  // Creates the window and its controls, then runs FormCreate.
  explicit TForm_mainb(Platform& platform);
  ~TForm_mainb();

  void FormShow();
  void on_hotkey(int32_t id);

  Form& form() { return *form_; }
  Platform& platform() { return platform_; }

  // The activities, each the owner of its run state.
  Playback& playback() { return playback_; }
  CurrentScript& current_script() { return current_script_; }
  Recorder& recorder() { return *recorder_; }
  Clicker& clicker() { return clicker_; }
  TaskWatcher& watcher() { return *watcher_; }
  // btask.ini's task names, as the watcher sweeps them.
  TaskList& tasks() { return *tasks_; }
  // The hook libraries' messages to this window, as the recorder takes them.
  const HookMessages& hook_messages() const { return *hook_messages_; }
  bool task_watcher_on() const { return watcher_->running(); }
  // The message line, for every subsystem that has something to say.
  Messages& messages() { return *message_line_; }
  const MessageLine& message_line() const { return *message_line_; }
  // The second tab's fields as a playback reads them.
  PlaybackFields& playback_fields() { return *playback_fields_; }
  // Registers the hotkeys from option.ini and shows the playback ones.
  void reg_hotkeys() { hotkeys_->reg_hotkeys(); }
  // "连续播放": the chain's steps as one playback, if the rules allow it now.
  void play_chain(const std::vector<ChainStep>& steps) override;
  // The library's 播放: the script becomes current, as the load window makes it, and plays as
  // the play hotkey plays it.
  void play_script(const std::string& name) override;
  // Without a web host the third tab is the script library; nullptr with one.
  LibraryTab* library_tab() { return library_tab_.get(); }
  // What runs now, as the rules between the activities see it.
  Running running() const;
  // What runs now, with how far each has come, as the band below the tabs shows it.
  ActivityNow activity_now() const;

  // This process's own command line, once the window has first shown: it runs as a command
  // from outside; ended gets its exit code, and with /exit the program ends after it.
  void start_own(const Command& command, std::function<void(ExitCode)> ended);
  // The first showing of a start with /hide: into the notification area.
  void begin_hidden();
  // The exit without its question: what the exit ends, then the main loop's end.
  void exit_now();

  // The timers of the recording's lights and of the small web pane.
  std::unique_ptr<Timer> Timer_main;
  std::unique_ptr<Timer> Timer1;
  // The open task window, which the capture hotkey fills; nullptr while none is open.
  TForm_task* task_window = nullptr;

  ProgramState state;

 private:
  void build_layout();
  // The first tab's strip of keys, in place of the small web pane.
  void build_key_strip(Control& tab);
  bool activity_running() override;
  void count_key_press(KeyPressEvent& event) override { Edit_playtKeyPress(event); }
  void count_changed(Control& field) override;
  void PageControl1Change();
  void FormCreate();
  bool close_query();
  void FormDestroy();
  bool on_message(const WindowMessage& message);
  void on_tray_icon(intptr_t mouse_message);
  void N1Click();
  void N2Click();
  void ApplicationEvents1Minimize();
  void ApplicationEvents1Restore();
  void SpeedButton1Click();
  void sbu_taskClick();
  void SpeedButton2Click();
  void SpeedButton3Click();
  void Edit_playtKeyPress(KeyPressEvent& event);
  void Edit_playtChange();
  void CB_playkeysClick();
  // 播放选项's window options to option.ini as they change.
  void CB_followClick();
  void Edit_waitChange();
  void CB_scaleClick();
  // The clicker's number fields to and from option.ini; a failed write is reported, not thrown.
  void save_click_fields();
  void restore_click_fields();
  void restore_and_front();
  // Asks the rules about a start or a stop and carries out what they decide through the owners'
  // verbs: a refusal is said, what the outcome ends is ended, a pause toggled. True when the
  // asked start goes ahead now (its stop request cleared where the rules say so).
  bool carry_out(Ask ask);
  void end_what(const Outcome& outcome);
  void refuse(Refusal refusal);

  // What a command from outside asks (outside_runs.cpp).
  void stop_from_outside() override;
  ExitCode may_start(const Command& command) override;
  ExitCode run_from_outside(const Command& command) override;
  ExitCode play_from_outside(const Command& command);
  ExitCode chain_from_outside(const Command& command);
  // "播放结束：…" on the message line, and in the balloon for a run from outside.
  void say_play_ended(const std::string& name, const std::string& times, Playback::End end, bool from_outside);

  // The controls, by the program's own names.
  Control* Label_message = nullptr;
  Control* Label_running = nullptr;
  Control* PageControl1 = nullptr;
  Control* CB_me = nullptr;
  Control* E_delay = nullptr;
  Control* CB_s = nullptr;
  Control* Label9 = nullptr;
  Control* Label11 = nullptr;
  Control* CB1 = nullptr;
  // The clicker's number fields, by ClickField, and the line of a run's figures.
  Control* click_fields_[kClickFieldCount] = {};
  Control* Label_rate = nullptr;
  Control* wb_gg1 = nullptr;
  Control* P_main = nullptr;
  Control* SB_main = nullptr;
  Control* Label_hot1 = nullptr;
  Control* Label_hot2 = nullptr;
  Control* CB_playkeys = nullptr;
  Control* Edit_playt = nullptr;
  Control* CB_follow = nullptr;
  Control* Edit_wait = nullptr;
  Control* CB_scale = nullptr;
  Control* TrackBar_main = nullptr;
  Control* ListBox_task = nullptr;
  Control* WB_gg = nullptr;
  Control* Panel_time = nullptr;

  // The adapters, over the controls above.
  std::unique_ptr<TrayIcon> tray_;
  std::unique_ptr<MessageLineDisplay> message_display_;
  std::unique_ptr<MessageLine> message_line_;
  std::unique_ptr<ActivityBand> activity_band_;
  std::unique_ptr<RecordingDisplay> recording_display_;
  std::unique_ptr<PlaybackFields> playback_fields_;
  std::unique_ptr<ChainProgress> chain_progress_;
  std::unique_ptr<ClickerFields> clicker_fields_;
  std::unique_ptr<TaskListDisplay> task_display_;
  std::unique_ptr<HotkeyDisplay> hotkeys_;
  std::unique_ptr<WebPaneControls> web_panes_;
  std::unique_ptr<LibraryTab> library_tab_;
  std::unique_ptr<OutsideCommands> outside_;
  // option.ini named a web host at the start: the panes show, and the library is not on the tab.
  bool with_web_ = false;
  Control* TabSheet6 = nullptr;
  Control* Label_strip_play = nullptr;

  // The script the play hotkey plays.
  CurrentScript current_script_{platform_, state};
  // The activities.
  Playback playback_{platform_, state};
  Clicker clicker_{platform_};
  std::unique_ptr<HookMessages> hook_messages_;
  std::unique_ptr<Recorder> recorder_;
  std::unique_ptr<TaskList> tasks_;
  std::unique_ptr<TaskWatcher> watcher_;

  bool shown_once_ = false;
};

}  // namespace qzr
