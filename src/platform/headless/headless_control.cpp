/*
 * Implements the setters of a headless control that do more than store a value: they keep the
 * selection, the text and the thumb in step with the control's content. The kind and range in the
 * control's own copy of the spec decide how a call behaves. No setter here raises an event.
 */
#include "platform/headless/headless_control.h"

#include <algorithm>

namespace qzr::headless {

HeadlessControl::HeadlessControl(const ControlSpec& spec, Control* parent)
    : spec_(spec),
      parent_(parent),
      text_(spec.text),
      visible_(spec.visible),
      items_(spec.items),
      position_(spec.position),
      color_(spec.color) {
  // Three widths and one text give three panels, the last two empty.
  const size_t panels = std::max<size_t>({1, spec.panel_widths.size(), spec.panel_texts.size()});
  panels_ = spec.panel_texts;
  panels_.resize(panels);
  // Stores the position again through the setter, so that a track bar ranging from 0 to 10 with 15
  // in its spec starts at 10.
  set_position(spec.position);
}

void HeadlessControl::set_text(const std::string& text) {
  text_ = text;
  selection_all_ = false;
}

void HeadlessControl::set_items(const std::vector<std::string>& items) {
  items_ = items;
  // Goes through the setter because a combo box must lose its text along with the selection.
  set_selected_index(-1);
}

void HeadlessControl::set_rows(const std::vector<std::vector<std::string>>& rows) {
  rows_ = rows;
  selected_ = -1;
}

void HeadlessControl::set_cell(int row, int column, const std::string& text) {
  if (row < 0 || column < 0 || static_cast<size_t>(row) >= rows_.size()) return;
  std::vector<std::string>& cells = rows_[static_cast<size_t>(row)];
  // Short rows grow: column 3 in a row of one cell adds empty cells 1 and 2 before it. Missing
  // rows are not added.
  if (static_cast<size_t>(column) >= cells.size()) cells.resize(static_cast<size_t>(column) + 1);
  cells[static_cast<size_t>(column)] = text;
}

void HeadlessControl::set_selected_index(int index) {
  const size_t count = spec_.kind == ControlKind::ListView ? rows_.size() : items_.size();
  selected_ = index >= 0 && index < static_cast<int>(count) ? index : -1;
  if (spec_.kind == ControlKind::ComboBox) set_text(selected_ >= 0 ? items_[selected_] : "");
}

void HeadlessControl::set_position(int position) {
  if (spec_.kind == ControlKind::TrackBar && spec_.range_max > spec_.range_min)
    position = std::clamp(position, spec_.range_min, spec_.range_max);
  position_ = position;
}

std::string HeadlessControl::panel_text(int panel) {
  if (panel < 0 || panel >= static_cast<int>(panels_.size())) return {};
  return panels_[panel];
}

void HeadlessControl::set_panel_text(int panel, const std::string& text) {
  if (panel < 0 || panel >= static_cast<int>(panels_.size())) return;
  panels_[panel] = text;
}

}  // namespace qzr::headless
