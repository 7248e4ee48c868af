#pragma once
// A control of a headless form: a property bag that honours every Control call and keeps its
// spec and parent, so tests can read layout facts as well as state.
#include <map>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace qzr::headless {

class HeadlessControl : public Control {
 public:
  HeadlessControl(const ControlSpec& spec, Control* parent);

  const std::string& name() const override { return spec_.name; }
  ControlKind kind() const override { return spec_.kind; }

  // Setting the text drops a selection, as WM_SETTEXT does.
  std::string text() override { return text_; }
  void set_text(const std::string& text) override;
  bool visible() override { return visible_; }
  void set_visible(bool visible) override { visible_ = visible; }
  bool enabled() override { return enabled_; }
  void set_enabled(bool enabled) override { enabled_ = enabled; }

  void select_all() override { selection_all_ = true; }
  void set_focus() override { focused_ = true; }
  void navigate(const std::string& url) override { navigations_.push_back(url); }
  bool set_document_property(const std::vector<std::string>& path, const std::string& value) override {
    if (!has_document_) return false;
    std::string key;
    for (const std::string& step : path) key += (key.empty() ? "" : ".") + step;
    document_properties_[key] = value;
    return true;
  }
  // The pages asked for, in order; the document's properties as written.
  const std::vector<std::string>& navigations() const { return navigations_; }
  const std::map<std::string, std::string>& document_properties() const { return document_properties_; }
  void set_has_document(bool has) { has_document_ = has; }
  std::vector<std::vector<std::string>> rows() override { return rows_; }
  void set_rows(const std::vector<std::vector<std::string>>& rows) override;
  void set_cell(int row, int column, const std::string& text) override;

  // New items clear the selection. A combo box shows the selected item as its text.
  std::vector<std::string> items() override { return items_; }
  void set_items(const std::vector<std::string>& items) override;
  int item_count() override { return static_cast<int>(items_.size()); }
  std::string item(int index) override {
    return index >= 0 && index < item_count() ? items_[static_cast<size_t>(index)] : std::string();
  }
  int selected_index() override { return selected_; }
  // An index outside the items selects nothing (-1).
  void set_selected_index(int index) override;

  bool checked() override { return checked_; }
  void set_checked(bool checked) override { checked_ = checked; }

  // A track bar with a range keeps the thumb inside it.
  int position() override { return position_; }
  void set_position(int position) override;

  // As many panels as the control was created with widths or texts (at least one); others are ignored.
  std::string panel_text(int panel) override;
  void set_panel_text(int panel, const std::string& text) override;

  uint32_t color() override { return color_; }
  void set_color(uint32_t color) override { color_ = color; }
  const Picture& picture() override { return picture_; }
  void set_picture(Picture picture) override { picture_ = std::move(picture); }

  // --- for tests ---
  const ControlSpec& spec() const { return spec_; }
  const Rect& bounds() const { return spec_.bounds; }
  Control* parent() const { return parent_; }
  // The whole text is selected (select_all, and no change to the text since).
  bool selection_all() const { return selection_all_; }
  bool focused() const { return focused_; }

 private:
  ControlSpec spec_;
  Control* parent_;
  std::string text_;
  bool visible_;
  bool enabled_ = true;
  bool selection_all_ = false;
  std::vector<std::string> items_;
  std::vector<std::vector<std::string>> rows_;
  bool focused_ = false;
  std::vector<std::string> navigations_;
  std::map<std::string, std::string> document_properties_;
  bool has_document_ = false;
  int selected_ = -1;
  bool checked_ = false;
  int position_;
  std::vector<std::string> panels_;
  uint32_t color_;
  Picture picture_;
};

}  // namespace qzr::headless
