#pragma once
// The rows of the script library: one per script of jb_rec, by the load window's listing rule.
// Names come from one pass over the folder; frame counts need each file read, so they are
// filled afterwards in slices of a few milliseconds that leave the messages handled between
// them. The folder is looked at again on every refresh, and a row whose file changed is read
// again.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace qzr {

class Clock;
class TextCodec;

struct ScriptRow {
  enum class Frames { Pending, Read, Unreadable };
  std::string name;
  Frames frames_state = Frames::Pending;
  int32_t frames = 0;
  LocalTime modified;
  // What the listing saw, to tell a changed file.
  uint64_t size = 0;
  uint64_t write_time = 0;
};

// The texts of a row's cells: 帧数, 时长 (frames x 20 ms as mm:ss), 修改时间.
std::string frames_cell(const ScriptRow& row);
std::string duration_cell(const ScriptRow& row);
std::string modified_cell(const ScriptRow& row);

class ScriptRows {
 public:
  ScriptRows(FileSystem& files, TextCodec& codec, std::string app_path);

  // Lists the folder again: new scripts come as pending rows at the end, gone ones leave, a
  // changed file is read again; the rest keep their places and counts. True when anything of
  // the rows changed. Without force, a folder whose write time is the one of the last listing
  // is not listed again (a file written in place then shows at the next forced refresh).
  bool refresh(bool force = true);
  // Reads pending frame counts until the clock has advanced budget_ms (at least one row); gives
  // the rows it filled.
  std::vector<size_t> fill(Clock& clock, double budget_ms);
  bool pending() const { return pending_ > 0; }
  // The folder was there at the last refresh.
  bool folder_exists() const { return folder_exists_; }
  const std::vector<ScriptRow>& rows() const { return rows_; }

 private:
  void read_frames(ScriptRow& row);

  FileSystem& files_;
  TextCodec& codec_;
  std::string app_path_;
  std::vector<ScriptRow> rows_;
  size_t pending_ = 0;
  // Where the next fill looks first: rows before it are filled.
  size_t next_ = 0;
  bool folder_exists_ = false;
  std::optional<uint64_t> listed_at_;
};

}  // namespace qzr
