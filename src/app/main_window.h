#pragma once
// The main window: the program. It owns the program state and every control of the user
// interface, receives the global hotkeys and lives in the tray.
#include <cstdint>
#include <memory>
#include <string>

#include "clicker/click_loop.h"
#include "hotkeys/hotkey_settings_window.h"
#include "options/web_panes.h"
#include "platform/platform.h"
#include "script/load_window.h"
#include "script/recorder.h"
#include "state/program_state.h"
#include "tasks/task_watcher.h"
#include "tasks/task_window.h"

namespace qzr {

// Each subsystem sees the main window only through its own view, which this class implements
// with the controls of the program's names.
class TForm_mainb final : public RecorderView,
                          public LoadView,
                          public TaskWatcherView,
                          public TaskWindowView,
                          public HotkeySettingsView,
                          public WebPanesView,
                          public ClickerView {
  // First, so that the window outlives the timers and controls that refer to it.
  Platform& platform_;
  std::unique_ptr<Form> form_;

 public:
  static constexpr uint32_t kTrayCallbackMessage = 1025;  // WM_USER + 1
  static constexpr uint32_t kTrayIconId = 100;
  static constexpr uint32_t kSkyBlue = 0xF0CAA6;
  static constexpr uint32_t kRed = 0x0000FF;

  // Creates the window and its controls, then runs FormCreate.
  explicit TForm_mainb(Platform& platform);
  ~TForm_mainb();

  void FormShow();
  void on_hotkey(int32_t id);
  void rec();
  // The playback hotkey's run: the current script as often as the count field says.
  void repeat_run();
  void reg_hotkeys() override;

  // The controls, by the program's own names.
  Form& form() override { return *form_; }
  Control* PageControl1 = nullptr;
  Control* CB_me = nullptr;
  Control* E_delay = nullptr;
  Control* CB_s = nullptr;
  Control* Label9 = nullptr;
  Control* Label11 = nullptr;
  Control* CB1 = nullptr;
  Control* wb_gg1 = nullptr;
  Control* P_main = nullptr;
  Control* SB_main = nullptr;
  Control* Label_hot1 = nullptr;
  Control* Label_hot2 = nullptr;
  Control* Edit_playt = nullptr;
  Control* TrackBar_main = nullptr;
  Control* ListBox_task = nullptr;
  Control* WB_gg = nullptr;
  Control* Panel_time = nullptr;
  std::unique_ptr<Timer> Timer_main;
  std::unique_ptr<Timer> Timer_task;
  std::unique_ptr<Timer> Timer1;

  // The open task window, which the capture hotkey fills; nullptr while none is open.
  TForm_task* task_window = nullptr;

  ProgramState state;
  RunState& flags() { return state.flags; }
  Platform& platform() { return platform_; }

  bool task_watcher_on() override { return Timer_task->enabled(); }
  int speed() override { return TrackBar_main->position(); }
  void show_script_name(const std::string& name) override;
  void show_frame_count(int32_t frames) override;
  void show_recording(bool on) override;
  void show_click_keys(const std::string& start, const std::string& stop) override;
  std::string click_kind() override { return CB_me->text(); }
  std::string interval_unit() override { return CB_s->text(); }
  std::string interval_text() override { return E_delay->text(); }
  bool fixed_position() override { return CB1->checked(); }
  int page_index() override { return PageControl1->position(); }
  Control& small_pane() override { return *wb_gg1; }
  Control& large_pane() override { return *WB_gg; }
  void stop_small_pane_timer() override { Timer1->set_enabled(false); }
  // Switches the watcher and shows its state in the status line.
  void set_task_watcher(bool on) override;
  void show_tasks(const std::vector<std::string>& names) override { ListBox_task->set_items(names); }
  int task_count() override { return ListBox_task->item_count(); }
  std::string task_name(int index) override { return ListBox_task->item(index); }
  int tick_interval_ms() override { return Timer_task->interval_ms(); }
  void set_tick_interval_ms(int ms) override { Timer_task->set_interval_ms(ms); }

 private:
  void build_layout();
  void FormCreate();
  bool close_query();
  void FormDestroy();
  bool on_message(const WindowMessage& message);
  void on_tray_icon(intptr_t mouse_message);
  void N1Click();
  void N2Click();
  void ApplicationEvents1Minimize();
  void ApplicationEvents1Restore();
  void Timer_mainTimer();
  void SpeedButton1Click();
  void sbu_taskClick();
  void SpeedButton2Click();
  void SpeedButton3Click();
  void Edit_playtKeyPress(KeyPressEvent& event);
  void Edit_playtChange();
  void restore_and_front();

  TrayIconSpec tray_data;
  bool tray_blink = false;
  bool shown_once_ = false;
  std::unique_ptr<Recorder> recorder_;
};

}  // namespace qzr
