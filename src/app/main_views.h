#pragma once
// The main window's controls as each subsystem sees them: one small adapter per view, holding
// only the controls that view speaks for. The main window composes them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "clicker/click_loop.h"
#include "hotkeys/hotkey_settings_window.h"
#include "options/web_panes.h"
#include "platform/ui.h"
#include "script/current_script.h"
#include "script/playback.h"
#include "script/recorder.h"
#include "state/elevated_target.h"
#include "state/message_line.h"
#include "tasks/task_list.h"
#include "tasks/task_watcher.h"

namespace qzr {

class Platform;
struct ProgramState;

// The tray icon, which blinks while a recording runs.
class TrayIcon {
 public:
  static constexpr uint32_t kCallbackMessage = 1025;  // WM_USER + 1
  static constexpr uint32_t kId = 100;

  TrayIcon(Ui& ui, Form& window) : ui_(ui), window_(window) {}
  void add();
  void remove();
  // The other image, then back at the next call.
  void blink();
  void rest();
  void balloon(const std::string& text) { ui_.tray_balloon(window_, spec_, text); }

 private:
  Ui& ui_;
  Form& window_;
  TrayIconSpec spec_;
  bool blinking_ = false;
};

// The message line across the bottom of the window, and the tray balloon while the window is
// hidden in the tray; in its place, while it has nothing to say, the words on what runs, which
// never go to the balloon.
class MessageLineDisplay final : public MessageLineView {
 public:
  MessageLineDisplay(Control& line, Control& running, TrayIcon& tray) : line_(line), running_(running), tray_(tray) {}
  void show_message(const std::string& text) override;
  void show_running(const std::string& words) { running_.set_text(words); }
  void set_in_tray(bool in_tray) { in_tray_ = in_tray; }
  // Each message the line shows, the empty one included.
  std::function<void()> on_message;
  bool in_tray() const { return in_tray_; }

 private:
  Control& line_;
  Control& running_;
  TrayIcon& tray_;
  bool in_tray_ = false;
};

// The status line's first panels and a recording's lights: the indicator panel and the tray
// icon, both blinking on the recording timer.
class RecordingDisplay final : public RecorderView {
 public:
  static constexpr uint32_t kSkyBlue = 0xF0CAA6;
  static constexpr uint32_t kRed = 0x0000FF;

  RecordingDisplay(Control& status_bar, Control& indicator, Timer& blink_timer, TrayIcon& tray)
      : status_bar_(status_bar), indicator_(indicator), blink_timer_(blink_timer), tray_(tray) {}
  void show_script_name(const std::string& name) override;
  void show_frame_count(int32_t frames) override;
  void show_recording(bool on) override;
  // The blink timer's tick.
  void blink();

 private:
  Control& status_bar_;
  Control& indicator_;
  Timer& blink_timer_;
  TrayIcon& tray_;
};

// The second tab's speed, count, keyboard box and window options, and whether the watcher runs
// (a task's script waits after its last frame).
class PlaybackFields final : public RepeatView {
 public:
  struct WindowBoxes {
    Control& follow_box;  // 跟随窗口
    Control& wait_field;  // 等待窗口
    Control& scale_box;   // 按屏幕比例缩放
  };
  PlaybackFields(Control& speed_bar, Control& count_field, Control& keys_box, WindowBoxes windows, Messages& messages)
      : speed_bar_(speed_bar), count_field_(count_field), keys_box_(keys_box), windows_(windows), messages_(messages) {}
  void watch(const TaskWatcher& watcher) { watcher_ = &watcher; }
  int speed() override { return speed_bar_.position(); }
  bool task_watcher_on() override { return watcher_ && watcher_->running(); }
  bool play_keys() override { return keys_box_.checked(); }
  std::string count_text() override { return count_field_.text(); }
  Messages* messages() override { return &messages_; }
  bool follow_windows() override { return windows_.follow_box.checked(); }
  int32_t window_wait_seconds() override;
  bool scale_to_screen() override { return windows_.scale_box.checked(); }

 private:
  Control& speed_bar_;
  Control& count_field_;
  Control& keys_box_;
  WindowBoxes windows_;
  Messages& messages_;
  const TaskWatcher* watcher_ = nullptr;
};

// A chain's progress: panels 0 and 1 show the script that plays, its name and frame count, and
// the current script's again once the chain has ended; the second tab's speed and keyboard box
// apply as to any playback.
class ChainProgress final : public ChainView {
 public:
  ChainProgress(PlaybackFields& fields, ScriptStatusView& status, const CurrentScript& current, Platform& platform,
                const ProgramState& state)
      : fields_(fields), status_(status), current_(current), platform_(platform), state_(state) {}
  int speed() override { return fields_.speed(); }
  bool task_watcher_on() override { return fields_.task_watcher_on(); }
  bool play_keys() override { return fields_.play_keys(); }
  Messages* messages() override { return fields_.messages(); }
  bool follow_windows() override { return fields_.follow_windows(); }
  int32_t window_wait_seconds() override { return fields_.window_wait_seconds(); }
  bool scale_to_screen() override { return fields_.scale_to_screen(); }
  void show_chain_run(size_t step, size_t steps, const std::string& name, int32_t run, int32_t runs) override;
  void skip_missing(const std::string& name) override;
  // The chain's end, or why a script's window ended it.
  void chain_ended(const std::string& why) override;
  // Before a chain starts: what an earlier one left out is forgotten.
  void begin();

 private:
  std::string missing_;
  PlaybackFields& fields_;
  ScriptStatusView& status_;
  const CurrentScript& current_;
  Platform& platform_;
  const ProgramState& state_;
};

// An edit's text as a loop reads it every cycle: taken from the control again only after the
// edit reported a change (its on_change), since under Wine each read of a shown edit's text
// costs about 0.15 ms, and the clicker reads five every cycle.
class WatchedText {
 public:
  explicit WatchedText(Control& edit) : edit_(edit) {}
  const std::string& text() {
    if (stale_) {
      text_ = edit_.text();
      stale_ = false;
    }
    return text_;
  }
  void changed() { stale_ = true; }
  void set(const std::string& text) {
    edit_.set_text(text);
    text_ = text;
    stale_ = false;
  }

 private:
  Control& edit_;
  std::string text_;
  bool stale_ = true;
};

// The first tab's clicker fields, read by every cycle, the line of a run's figures, and the
// run's look at its target window. The main window passes each edit's changes on
// (interval_changed, field_changed).
class ClickerFields final : public ClickerView {
 public:
  // fields: the number fields' edits, by ClickField.
  ClickerFields(Control& kind, Control& unit, Control& interval, Control& fixed, Control* const (&fields)[kClickFieldCount],
                Control& rate, Desktop& desktop, Messages& messages)
      : kind_(kind),
        unit_(unit),
        interval_(interval),
        fixed_(fixed),
        fields_{WatchedText(*fields[0]), WatchedText(*fields[1]), WatchedText(*fields[2]), WatchedText(*fields[3])},
        rate_(rate),
        targets_(desktop),
        messages_(messages) {}
  int click_kind() override { return kind_.selected_index(); }
  int interval_unit() override { return unit_.selected_index(); }
  std::string interval_text() override { return interval_.text(); }
  bool fixed_position() override { return fixed_.checked(); }
  std::string field_text(ClickField field) override { return fields_[static_cast<int>(field)].text(); }
  void show_field(ClickField field, const std::string& text) override { fields_[static_cast<int>(field)].set(text); }
  void show_clicks(int64_t clicks, double per_second) override;
  void before_click(Point at) override { targets_.look_at(at, messages_); }
  // A click run begins.
  void start_run() { targets_.start_run(); }
  void interval_changed() { interval_.changed(); }
  void field_changed(ClickField field) { fields_[static_cast<int>(field)].changed(); }

 private:
  Control& kind_;
  Control& unit_;
  WatchedText interval_;
  Control& fixed_;
  WatchedText fields_[kClickFieldCount];
  Control& rate_;
  ElevatedTargetCheck targets_;
  Messages& messages_;
};

// The hidden list box that shows the task list, and the status line's word on the watcher.
class TaskListDisplay final : public TaskWatcherView, public TaskListView {
 public:
  TaskListDisplay(Control& list, Control& status_bar) : list_(list), status_bar_(status_bar) {}
  void show_watching(bool on) override;
  void show_tasks(const std::vector<std::string>& names) override { list_.set_items(names); }
  // Each time the watcher is switched on.
  std::function<void()> on_watching;

 private:
  Control& list_;
  Control& status_bar_;
};

// The hotkeys as the labels show them: the clicker's keys on the first tab, the playback keys
// on the second, registered on the main window.
class HotkeyDisplay final : public HotkeySettingsView {
 public:
  HotkeyDisplay(Desktop& desktop, ProgramState& state, Form& window, Messages& messages, Control& click_start,
                Control& click_stop, Control& play_start, Control& play_stop)
      : desktop_(desktop),
        state_(state),
        window_(window),
        messages_(messages),
        click_start_(click_start),
        click_stop_(click_stop),
        play_start_(play_start),
        play_stop_(play_stop) {}
  void show_click_keys(const std::string& start, const std::string& stop) override;
  // Registers them and names on the message line, until the next registration, the keys that
  // could not be registered.
  void reg_hotkeys() override;
  // The first tab's strip shows the playback keys too, when it is there.
  void also_show_play_keys_on(Control& strip) { strip_ = &strip; }

 private:
  Desktop& desktop_;
  ProgramState& state_;
  Form& window_;
  Messages& messages_;
  Control& click_start_;
  Control& click_stop_;
  Control& play_start_;
  Control& play_stop_;
  Control* strip_ = nullptr;
};

// The two web panes, the page control that shows the large one, and the small one's timer.
class WebPaneControls final : public WebPanesView {
 public:
  WebPaneControls(Control& pages, Control& small, Control& large, Timer& small_timer)
      : pages_(pages), small_(small), large_(large), small_timer_(small_timer) {}
  int page_index() override { return pages_.position(); }
  void navigate_small_pane(const std::string& url) override { small_.navigate(url); }
  void navigate_large_pane(const std::string& url) override { large_.navigate(url); }
  bool set_small_pane_property(const std::vector<std::string>& path, const std::string& value) override {
    return small_.set_document_property(path, value);
  }
  void stop_small_pane_timer() override { small_timer_.set_enabled(false); }

 private:
  Control& pages_;
  Control& small_;
  Control& large_;
  Timer& small_timer_;
};

}  // namespace qzr
