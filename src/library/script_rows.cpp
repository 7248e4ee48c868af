#include "library/script_rows.h"

#include <unordered_map>

#include "core/text.h"
#include "ini/ini_file.h"
#include "library/library_tab_texts.h"
#include "platform/clock.h"
#include "script/script_format.h"
#include "script/script_library.h"
#include "script/script_paths.h"

namespace qzr {

namespace t = library_tab_texts;

std::string frames_cell(const ScriptRow& row) {
  switch (row.frames_state) {
    case ScriptRow::Frames::Pending:
      return "";
    case ScriptRow::Frames::Unreadable:
      return t::kUnreadable;
    case ScriptRow::Frames::Read:
      break;
  }
  return std::to_string(row.frames);
}

std::string duration_cell(const ScriptRow& row) {
  if (row.frames_state != ScriptRow::Frames::Read) return "";
  // Each frame is 20 ms at the middle speed; the minutes go on past 99.
  const int64_t seconds = int64_t{row.frames} * 20 / 1000;
  return zero_padded(seconds / 60, 2) + ":" + zero_padded(seconds % 60, 2);
}

std::string modified_cell(const ScriptRow& row) {
  const LocalTime& m = row.modified;
  if (m.year == 0) return "";
  return zero_padded(m.year, 4) + "-" + zero_padded(m.month, 2) + "-" + zero_padded(m.day, 2) + " " +
         zero_padded(m.hour, 2) + ":" + zero_padded(m.minute, 2);
}

ScriptRows::ScriptRows(FileSystem& files, TextCodec& codec, std::string app_path)
    : files_(files), codec_(codec), app_path_(std::move(app_path)) {}

bool ScriptRows::refresh(bool force) {
  const std::string folder = script_folder_path(app_path_);
  // A listing of thousands of entries takes Wine a fifth of a second: only when entries changed.
  const std::optional<uint64_t> written = files_.folder_write_time(folder);
  // An unknown write time does not pass for unchanged, so the folder is listed then.
  if (!force && written && written == listed_at_) return false;
  listed_at_ = written;
  folder_exists_ = files_.is_directory(folder);
  std::unordered_map<std::string, size_t> old;
  for (size_t i = 0; i < rows_.size(); ++i) old.emplace(rows_[i].name, i);
  // The listing keeps the file system's order for new rows; rows seen before keep theirs.
  std::vector<ScriptRow> listed;
  for (const FolderEntry& entry : files_.list_entries(folder)) {
    auto name = script_of_entry(entry.name);
    if (!name) continue;
    ScriptRow row;
    row.name = std::move(*name);
    row.modified = entry.modified;
    row.size = entry.size;
    row.write_time = entry.write_time;
    listed.push_back(std::move(row));
  }
  std::vector<bool> kept(rows_.size(), false);
  std::vector<ScriptRow> fresh;
  bool changed = false;
  for (ScriptRow& row : listed) {
    auto it = old.find(row.name);
    if (it == old.end() || kept[it->second]) {
      fresh.push_back(std::move(row));
      changed = true;
      continue;
    }
    kept[it->second] = true;
    ScriptRow& was = rows_[it->second];
    // A rewritten script loses its count along with the old row and is read again.
    if (was.size != row.size || was.write_time != row.write_time || !(was.modified == row.modified)) {
      was = std::move(row);
      changed = true;
    }
  }
  // With rows a, b, c and a listing of c, d, a the result is a, c, d.
  std::vector<ScriptRow> rows;
  rows.reserve(rows_.size() + fresh.size());
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (kept[i])
      rows.push_back(std::move(rows_[i]));
    else
      changed = true;
  }
  for (ScriptRow& row : fresh) rows.push_back(std::move(row));
  rows_ = std::move(rows);
  // Positions may have shifted and rows before next_ may be pending again, so both are worked out
  // afresh.
  pending_ = 0;
  for (const ScriptRow& row : rows_) pending_ += row.frames_state == ScriptRow::Frames::Pending;
  next_ = 0;
  return changed;
}

// The clock is looked at after each file, so a call with rows pending deals with at least one,
// however small the budget, and a slow file can overrun it.
std::vector<size_t> ScriptRows::fill(Clock& clock, double budget_ms) {
  const double start = clock.now_ms();
  std::vector<size_t> filled;
  while (pending_ > 0 && next_ < rows_.size()) {
    ScriptRow& row = rows_[next_];
    if (row.frames_state != ScriptRow::Frames::Pending) {
      ++next_;
      continue;
    }
    read_frames(row);
    --pending_;
    filled.push_back(next_++);
    if (clock.now_ms() - start >= budget_ms) break;
  }
  return filled;
}

void ScriptRows::read_frames(ScriptRow& row) {
  // The load window's read of the count, told apart from a file that gives none (or a count
  // below zero, which no recording writes).
  row.frames_state = ScriptRow::Frames::Unreadable;
  if (row.name.empty() || !files_.exists(named_script_path(app_path_, row.name))) return;
  try {
    IniFile script(files_, codec_, named_script_path(app_path_, row.name));
    const std::optional<int32_t> frames = read_frame_count(script);
    if (!frames || *frames < 0) return;
    row.frames = *frames;
    row.frames_state = ScriptRow::Frames::Read;
  } catch (const std::exception&) {
  }
}

}  // namespace qzr
