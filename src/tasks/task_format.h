#pragma once
// btask.ini, the task list: one section a task, named after the script it plays, with the point
// whose pixel is watched (x, y), the colour that starts the script (c, as colour_text writes it)
// and the seconds kept after the playback (t); then, only where they differ from their
// defaults, the tolerance (v), the watched area's size (w, h, with x, y its top-left corner)
// and whether the script plays when the colour goes (n); then, for a task that waits for an
// image instead of a colour (and has no c), the image's file in jb_img (img), the share of its
// pixels that must match (p), whether the script plays shifted to where the image was found
// (o), the image's top-left corner at its capture (ix, iy) and the capture monitor's DPI
// (idpi). A reader ignores keys it does not know. The format is described in
// docs/formats/btask.md.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qzr {

class IniFile;

// Beside the program.
inline constexpr const char* kTaskFileName = "btask.ini";

inline constexpr int kMaxTolerance = 255;
// The folder of the image tasks' images, beside the program.
inline constexpr const char* kImageFolderName = "jb_img";

// A task's values. The point, colour and wait as the file holds them: the watcher converts them
// when it uses them, so a broken one is reported then. The newer keys as sound values: a hand
// edit that breaks them reads as their default, or the nearest sound value, and never stops the
// watcher.
struct TaskEntry {
  std::string x;
  std::string y;
  std::string colour;
  std::string wait;
  int tolerance = 0;          // v: how far each of red, green and blue may be from the colour
  int width = 1, height = 1;  // w, h: the area, in pixels
  bool when_gone = false;     // n: plays once the colour, seen before, has gone
  // An image task: img names its file; it has no colour.
  std::string image;               // img
  int share = 100;                 // p: per cent of the image's pixels within the tolerance
  bool play_where_found = false;   // o
  std::string image_x, image_y;    // ix, iy: as the file holds them, converted when used
  int image_dpi = 0;               // idpi; 0: not known

  bool image_task() const { return !image.empty(); }

  // The single point with the exact colour text: the rule tasks had before the newer keys.
  bool single_exact_point() const { return tolerance == 0 && width == 1 && height == 1; }
};

// The area's largest size: the virtual screen's.
struct AreaLimit {
  int32_t width = INT32_MAX, height = INT32_MAX;
};

// One look at the file; a missing x, y, c or t reads as "0".
TaskEntry read_task(IniFile& tasks, const std::string& name, AreaLimit limit = {});
// The area's size held to the limit, as read_task holds it.
void limit_area(TaskEntry& task, AreaLimit limit);
// The file as writing x, y, c and t in turn would leave it, then v, w, h and n where they
// differ from their defaults, and those at their default erased, in one write. An image task
// erases c and writes img, p, o, ix, iy and idpi where they differ from their defaults; a
// colour task erases those.
void write_task(IniFile& tasks, const std::string& name, const TaskEntry& task);

// The tasks' names: the section names in file order (duplicates included).
std::vector<std::string> read_task_names(IniFile& tasks);
// The first task of that name goes, keys and all.
void erase_task(IniFile& tasks, const std::string& name);
// Every task of the name `from` is named `to` in place, its keys kept, in one write.
void rename_task(IniFile& tasks, const std::string& from, const std::string& to);
// The task of the name (its first section) gets this img, its other keys kept, in one write.
void set_task_image(IniFile& tasks, const std::string& name, const std::string& image);
// The image's path beside the program; nothing for a name that could reach outside jb_img.
std::optional<std::string> image_path(const std::string& app_path, const std::string& image);
// The image file of the task named after this script: "<script>.bmp".
std::string image_file_name(const std::string& script);

// A whole number in decimal digits with an optional sign, held within 64 bits (a longer one
// comes back at the 64-bit bound of its sign); nothing for any other text.
std::optional<int64_t> whole_number(std::string_view text);

}  // namespace qzr
