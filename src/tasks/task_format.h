#pragma once
// btask.ini, the task list: one section a task, named after the script it plays, with the point
// whose pixel is watched (x, y), the colour that starts the script (c, as color_text writes it)
// and the seconds kept after the playback (t). A reader ignores keys it does not know. The
// format is described in docs/formats/btask.md.
#include <string>

namespace qzr {

class IniFile;

// Beside the program.
inline constexpr const char* kTaskFileName = "btask.ini";

// A task's values as the file holds them: the watcher converts them when it uses them, so a
// broken one is reported then.
struct TaskEntry {
  std::string x;
  std::string y;
  std::string colour;
  std::string wait;
};

// One look at the file; a missing key reads as "0".
TaskEntry read_task(IniFile& tasks, const std::string& name);
// The file as writing x, y, c and t in turn would leave it.
void write_task(IniFile& tasks, const std::string& name, const TaskEntry& task);

}  // namespace qzr
