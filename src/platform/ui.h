#pragma once
// The small widget layer: forms with native controls, timers, menus and message boxes.
// Windows are built from specs; events are handler members that the owner sets.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qzr {

// Positions and sizes in logical pixels at 96 DPI; the backend scales to the monitor.
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

enum class ControlKind {
  Label, Button, Edit, ComboBox, CheckBox, ListBox, ListView, TrackBar, StatusBar,
  TabControl,  // its pages are TabPage controls added with it as parent, in tab order
  TabPage,     // text is the tab's caption; holds the controls of that tab
  Panel,       // a plain coloured rectangle
  Image,       // a picture from the program's resources (image_id)
  GroupBox,    // a frame with a caption; the controls inside are its siblings
  WebPane,
};

enum class Align { None, Client, Bottom };

struct ListColumn {
  std::string title;
  int width = 0;
  bool centered = false;
};

// Written with designated initializers, naming only the members that differ from these.
struct ControlSpec {
  ControlKind kind = ControlKind::Label;
  std::string name;  // the program's own control name; also how tests find the control
  std::string text;
  Rect bounds;
  Align align = Align::None;
  bool visible = true;
  bool word_wrap = false;            // Label
  bool right_aligned = false;        // Label: the text against its right edge, before a field
  bool centered = false;             // Label: one line centred in its box
  std::vector<std::string> items;    // ComboBox, ListBox
  int range_min = 0, range_max = 0;  // TrackBar
  int position = 0;                  // TrackBar
  std::vector<int> panel_widths;     // StatusBar; the last panel takes the rest when 0
  std::vector<std::string> panel_texts;
  uint32_t color = 0;                // Panel: Windows colour value 0x00BBGGRR
  int image_id = 0;                  // Image
  std::vector<ListColumn> columns;   // ListView (report style, whole-row selection, read-only)
};

// A typed character on its way into an edit; the handler may discard it.
struct KeyPressEvent {
  char32_t ch = 0;
  bool discard = false;
};

struct ControlEvents {
  std::function<void()> on_click;                    // Button, CheckBox
  std::function<void()> on_change;                   // Edit text, ComboBox, TrackBar, TabControl
  std::function<void(KeyPressEvent&)> on_key_press;  // Edit
  std::function<void()> on_double_click;             // ListView, anywhere in it
  std::function<void(int column)> on_column_click;   // ListView, a click on a column's header
  std::function<void()> on_document_complete;        // WebPane, once per document or frame
};

// One control. Each kind honours the calls that make sense for it; the others do nothing.
class Control {
 public:
  virtual ~Control() = default;
  virtual const std::string& name() const = 0;
  virtual ControlKind kind() const = 0;

  virtual std::string text() = 0;
  virtual void set_text(const std::string& text) = 0;
  virtual bool visible() = 0;
  // Shown or hidden with its page, or hidden on any page.
  virtual void set_visible(bool visible) = 0;
  virtual bool enabled() = 0;
  virtual void set_enabled(bool enabled) = 0;

  virtual void select_all() = 0;  // Edit
  virtual void set_focus() = 0;

  // ListView: one row per entry, one text per column; selected_index names the row.
  virtual std::vector<std::vector<std::string>> rows() = 0;
  virtual void set_rows(const std::vector<std::vector<std::string>>& rows) = 0;
  // One cell of an existing row, the rest and the selection left as they are.
  virtual void set_cell(int row, int column, const std::string& text) = 0;

  // ComboBox, ListBox: the items; ComboBox, ListBox, ListView: the selected one (-1: none).
  virtual std::vector<std::string> items() = 0;
  virtual void set_items(const std::vector<std::string>& items) = 0;
  // ComboBox, ListBox: the number of items, and one item ("" outside them), without copying the
  // rest: the watcher steps through thousands of them.
  virtual int item_count() = 0;
  virtual std::string item(int index) = 0;
  virtual int selected_index() = 0;
  virtual void set_selected_index(int index) = 0;

  virtual bool checked() = 0;  // CheckBox
  virtual void set_checked(bool checked) = 0;

  // TrackBar: the thumb position. TabControl: the index of the page shown.
  virtual int position() = 0;
  virtual void set_position(int position) = 0;

  virtual std::string panel_text(int panel) = 0;  // StatusBar
  virtual void set_panel_text(int panel, const std::string& text) = 0;

  virtual uint32_t color() = 0;  // Panel
  virtual void set_color(uint32_t color) = 0;
  // Panel: a picture on its colour (width x height values 0x00BBGGRR, row by row from the top),
  // centred, scaled down to fit where it is larger than the panel; an empty one shows none.
  struct Picture {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
  };
  virtual const Picture& picture() = 0;
  virtual void set_picture(Picture picture) = 0;

  // WebPane: starts loading a page; the outcome is not reported.
  virtual void navigate(const std::string& url) = 0;
  // WebPane: writes a property of the loaded document reached through the path of late-bound
  // names from the document (for example {"Body", "style", "border"}); false when the document
  // or a step of the path is not there.
  virtual bool set_document_property(const std::vector<std::string>& path, const std::string& value) = 0;

  ControlEvents events;
};

struct FormSpec {
  std::string window_class;  // registered class name ("TForm_mainb")
  std::string caption;
  int client_w = 0, client_h = 0;
  bool system_menu = true;  // without it the caption has no buttons at all
  bool minimize_box = true;
  bool maximize_box = false;
  std::string font_name = "Tahoma";
  int font_height = -11;  // at 96 DPI
  int icon_id = 0;
};

// A raw window message the form received (the hook libraries' messages, the tray callback).
struct WindowMessage {
  uint32_t msg = 0;
  uintptr_t wparam = 0;
  intptr_t lparam = 0;
};

struct FormEvents {
  // Each time the form is shown (show or show_modal), before the user can act on it.
  std::function<void()> on_show;
  // A close request (close box, system menu, close()); false cancels it. An error in it goes
  // to the error report and the form stays open.
  std::function<bool()> on_close_query;
  std::function<void()> on_destroy;
  std::function<void(int32_t id)> on_hotkey;
  // Every message the form receives outside the ones above; return true when handled.
  std::function<bool(const WindowMessage&)> on_message;
  std::function<void()> on_minimize;
  std::function<void()> on_restore;
  // WM_COPYDATA from another process: its tag (dwData) and bytes; the return value is the
  // sender's answer, 0 for a message the form does not take.
  std::function<intptr_t(uint32_t tag, const std::string& bytes)> on_copy_data;
};

class Form {
 public:
  virtual ~Form() = default;
  virtual Control& add(const ControlSpec& spec, Control* parent = nullptr) = 0;
  virtual Control* find(const std::string& name) = 0;

  virtual void show() = 0;
  virtual void hide() = 0;
  // Shows the form modally and returns when end_modal is called or the form is closed. While
  // it is open the window thread handles its messages as the main loop does (hotkeys, timers,
  // the other windows). Closed, destroyed or ended by a quit request, it returns 2 (IDCANCEL).
  virtual int show_modal() = 0;
  virtual void end_modal(int result) = 0;
  // Asks to close (on_close_query decides), as the close box does.
  virtual void close() = 0;
  // Closes for good, without asking.
  virtual void destroy() = 0;

  virtual bool minimized() = 0;
  virtual void minimize() = 0;
  // Restores from minimized or hidden and brings the form to the front.
  virtual void restore() = 0;
  virtual void bring_to_front() = 0;
  // The taskbar button (hidden while the program lives in the notification area). A window
  // without its button is hidden: false hides the form, true shows it again.
  virtual void set_taskbar_button(bool shown) = 0;

  // The native window handle, for the hook libraries.
  virtual uintptr_t native_handle() = 0;

  FormEvents events;
};

// A window timer: on_timer runs through the form's queue, as WM_TIMER. An interval below
// 10 ms runs at 10 ms; an interval of 0 or less holds the timer until a positive one is set.
// A destroyed form's timers stop for good.
class Timer {
 public:
  virtual ~Timer() = default;
  virtual bool enabled() = 0;
  virtual void set_enabled(bool enabled) = 0;
  virtual int interval_ms() = 0;
  virtual void set_interval_ms(int ms) = 0;
  std::function<void()> on_timer;
};

enum class MbButtons { Ok, YesNo };
enum class MbIcon { None, Information, Warning, Error };
enum class MbResult { Ok, Yes, No };

// The notification-area icon: one per program, callback messages go to its form.
enum class TrayImage { Normal, Alternate };

struct TrayIconSpec {
  uint32_t id = 0;
  uint32_t callback_message = 0;
  TrayImage image = TrayImage::Normal;
  std::string tip;
};

class Ui {
 public:
  virtual ~Ui() = default;
  virtual std::unique_ptr<Form> create_form(const FormSpec& spec, Form* owner = nullptr) = 0;
  virtual std::unique_ptr<Timer> create_timer(Form& form, int interval_ms, bool enabled) = 0;
  // Owner nullptr: the application owns the box.
  virtual MbResult message_box(Form* owner, const std::string& text, const std::string& caption,
                               MbButtons buttons, MbIcon icon) = 0;
  // A pop-up menu at a screen point; the index of the chosen item, or -1.
  virtual int popup_menu(Form& form, int x, int y, const std::vector<std::string>& items) = 0;

  virtual bool tray_add(Form& form, const TrayIconSpec& spec) = 0;
  virtual void tray_modify(Form& form, const TrayIconSpec& spec) = 0;
  virtual void tray_delete(Form& form, const TrayIconSpec& spec) = 0;
  // A balloon with this text over the icon, which the system takes away by itself.
  virtual void tray_balloon(Form& form, const TrayIconSpec& spec, const std::string& text) = 0;
};

}  // namespace qzr
