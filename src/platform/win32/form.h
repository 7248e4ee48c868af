#pragma once
// Forms, native controls and timers over Win32. One window procedure for our own window
// classes: `this` is stored at creation and every later message goes to the object; the
// standard controls hand their notifications back to their own objects through the container.
//
// Where each part lives: controls.cpp what every control shares, list_controls.cpp the combo
// box, list box and list view, tab_control.cpp, status_bar.cpp, edit.cpp, web_pane.cpp;
// form.cpp the form, containers.cpp our own window classes and the reflected notifications,
// layout.cpp the placement of controls, timer.cpp the timers.
#include <windows.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/ui.h"

namespace qzr {
class Platform;
}

namespace qzr::win32 {

class Win32Form;
class WebPaneHost;
class Win32Timer;

// Our own window classes for tab pages and panels.
inline constexpr wchar_t kPageClass[] = L"QzrPage";
inline constexpr wchar_t kPanelClass[] = L"QzrPanel";

// ---- Controls: one object per native control, whatever its kind ----

class Win32Control : public Control {
 public:
  Win32Control(Win32Form& form, const ControlSpec& spec, Win32Control* parent);
  ~Win32Control() override;

  const std::string& name() const override { return spec_.name; }
  ControlKind kind() const override { return spec_.kind; }
  std::string text() override;
  void set_text(const std::string& text) override;
  bool visible() override;
  void set_visible(bool visible) override;
  bool enabled() override;
  void set_enabled(bool enabled) override;
  void set_focus() override { SetFocus(hwnd_); }
  bool checked() override;
  void set_checked(bool checked) override;
  int position() override;
  void set_position(int position) override;
  uint32_t color() override { return color_; }
  void set_color(uint32_t color) override;
  const Picture& picture() override { return picture_; }
  void set_picture(Picture picture) override;

  // Edit
  void select_all() override;

  // List controls
  std::vector<std::vector<std::string>> rows() override;
  void set_rows(const std::vector<std::vector<std::string>>& rows) override;
  void set_cell(int row, int column, const std::string& text) override;
  std::vector<std::string> items() override;
  void set_items(const std::vector<std::string>& items) override;
  int item_count() override;
  std::string item(int index) override;
  int selected_index() override;
  void set_selected_index(int index) override;

  // Status bar
  std::string panel_text(int panel) override;
  void set_panel_text(int panel, const std::string& text) override;

  // Web pane
  void navigate(const std::string& url) override;
  bool set_document_property(const std::vector<std::string>& path, const std::string& value) override;

  HWND hwnd() const { return hwnd_; }
  // The window that children of this control live in (a tab control's pages live beside it).
  HWND container() const;
  Win32Control* parent() const { return parent_; }
  const ControlSpec& spec() const { return spec_; }

  // Notifications the container reflects back to the control that sent them.
  void on_command(WORD code);
  void on_notify(const NMHDR& header);
  void on_scroll();

  void apply_font(HFONT font);
  void apply_dpi(UINT dpi);
  // Tab controls: the page rectangle in the parent container's coordinates.
  RECT page_rect();
  void add_page(Win32Control* page);
  void show_page(int index);

 private:
  void create();
  void fire(const std::function<void()>& handler);
  static LRESULT CALLBACK edit_proc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  void add_columns();
  void set_parts(UINT dpi);
  void set_page_caption(Win32Control* page, const std::string& text);

  Win32Form& form_;
  ControlSpec spec_;
  Win32Control* parent_;
  HWND hwnd_ = nullptr;
  uint32_t color_ = 0;
  Picture picture_;
  HICON icon_ = nullptr;
  std::vector<Win32Control*> pages_;
  std::unique_ptr<WebPaneHost> web_;
  int page_ = 0;
  bool visible_ = true;
  friend class Win32Form;
};

// ---- Forms ----

class Win32Form : public Form {
 public:
  Win32Form(Platform& platform, const FormSpec& spec, Win32Form* owner);
  ~Win32Form() override;

  Control& add(const ControlSpec& spec, Control* parent) override;
  Control* find(const std::string& name) override;
  void show() override;
  void hide() override;
  int show_modal() override;
  void end_modal(int result) override;
  void close() override;
  void destroy() override;
  bool minimized() override;
  void minimize() override;
  void restore() override;
  void bring_to_front() override;
  void set_taskbar_button(bool shown) override;
  uintptr_t native_handle() override { return reinterpret_cast<uintptr_t>(hwnd_); }

  HWND hwnd() const { return hwnd_; }
  UINT dpi() const { return dpi_; }
  Platform& platform() { return platform_; }
  // Runs an event handler the way every entry point does.
  void fire(const std::function<void()>& handler);
  void add_timer(UINT_PTR id, Win32Timer* timer) { timers_[id] = timer; }
  void remove_timer(UINT_PTR id) { timers_.erase(id); }
  // Lays a control out inside its container, taking aligned space in creation order.
  void place(Win32Control& control);

  static void register_classes();
  // Messages every container of ours (form, tab page) hands to the controls inside it.
  static bool reflect(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* result);

 private:
  static LRESULT CALLBACK form_proc(HWND, UINT, WPARAM, LPARAM);
  LRESULT handle(UINT msg, WPARAM wparam, LPARAM lparam);
  void relayout();
  void make_font();

  Platform& platform_;
  FormSpec spec_;
  Win32Form* owner_;
  HWND hwnd_ = nullptr;
  UINT dpi_ = 96;
  HFONT font_ = nullptr;
  std::vector<std::unique_ptr<Win32Control>> controls_;
  std::map<HWND, RECT> free_space_;
  std::map<UINT_PTR, Win32Timer*> timers_;
  bool was_minimized_ = false;
  bool modal_running_ = false;
  bool modal_ended_ = false;
  int modal_result_ = 0;
  bool destroyed_ = false;
};

// ---- Timers ----

class Win32Timer : public Timer {
 public:
  Win32Timer(Win32Form& form, int interval_ms, bool enabled);
  ~Win32Timer() override;
  bool enabled() override { return enabled_; }
  void set_enabled(bool enabled) override;
  int interval_ms() override { return interval_; }
  void set_interval_ms(int ms) override;
  void tick();

 private:
  void apply();
  Win32Form& form_;
  UINT_PTR id_;
  int interval_;
  bool enabled_;
};

Control* control_from_hwnd(HWND hwnd);

}  // namespace qzr::win32
