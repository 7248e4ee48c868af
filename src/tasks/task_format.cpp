#include "tasks/task_format.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "ini/ini_file.h"
#include "script/script_library.h"

namespace qzr {

namespace {

constexpr const char* kXKey = "x";
constexpr const char* kYKey = "y";
constexpr const char* kColourKey = "c";
constexpr const char* kWaitKey = "t";
constexpr const char* kToleranceKey = "v";
constexpr const char* kWidthKey = "w";
constexpr const char* kHeightKey = "h";
constexpr const char* kWhenGoneKey = "n";
constexpr const char* kImageKey = "img";
constexpr const char* kShareKey = "p";
constexpr const char* kWhereFoundKey = "o";
constexpr const char* kImageXKey = "ix";
constexpr const char* kImageYKey = "iy";
constexpr const char* kImageDpiKey = "idpi";

int clamped(const std::string& text, int fallback, int64_t low, int64_t high) {
  const std::optional<int64_t> value = whole_number(text);
  if (!value) return fallback;
  // std::clamp needs low <= high, so high is raised first. With bounds 0 and 255, "300" gives 255
  // and "-4" gives 0.
  return static_cast<int>(std::clamp(*value, low, std::max(low, high)));
}

// The key's line with its value, or erased when the value is the key's default.
IniFile::KeyWrite optional_key(const char* key, int value, int fallback) {
  if (value == fallback) return {.key = key, .erase = true};
  return {key, std::to_string(value)};
}
IniFile::KeyWrite optional_text(const char* key, const std::string& value) {
  if (value.empty()) return {.key = key, .erase = true};
  return {key, value};
}

}  // namespace

std::optional<int64_t> whole_number(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
    // Tested before multiplying, since signed overflow is undefined. With 922337203685477580 held,
    // a 7 still fits, while an 8 lowers the quotient by one and saturates. Once saturated, further
    // digits keep the bound, yet a non-digit still returns nothing.
    if (value > (INT64_MAX - digit) / 10) {
      value = INT64_MAX;
    } else {
      value = value * 10 + digit;
    }
  }
  return negative ? -value : value;
}

TaskEntry read_task(IniFile& tasks, const std::string& name, AreaLimit limit) {
  std::vector<std::string> keys = tasks.read_strings(
      name, {{kXKey, "0"}, {kYKey, "0"}, {kColourKey, "0"}, {kWaitKey, "0"}, {kToleranceKey, ""}, {kWidthKey, ""},
             {kHeightKey, ""}, {kWhenGoneKey, ""}, {kImageKey, ""}, {kShareKey, ""}, {kWhereFoundKey, ""},
             {kImageXKey, ""}, {kImageYKey, ""}, {kImageDpiKey, ""}});
  TaskEntry task{std::move(keys[0]), std::move(keys[1]), std::move(keys[2]), std::move(keys[3])};
  task.tolerance = clamped(keys[4], 0, 0, kMaxTolerance);
  task.width = clamped(keys[5], 1, 1, INT32_MAX);
  task.height = clamped(keys[6], 1, 1, INT32_MAX);
  limit_area(task, limit);
  // Anything but 1, a broken value included, is the default.
  task.when_gone = whole_number(keys[7]) == 1;
  task.image = std::move(keys[8]);
  task.share = clamped(keys[9], 100, 50, 100);
  task.play_where_found = whole_number(keys[10]) == 1;
  task.image_x = std::move(keys[11]);
  task.image_y = std::move(keys[12]);
  task.image_dpi = clamped(keys[13], 0, 0, 100000);
  return task;
}

std::vector<std::string> read_task_names(IniFile& tasks) { return tasks.read_section_names(); }

void erase_task(IniFile& tasks, const std::string& name) { tasks.erase_section(name); }

void rename_task(IniFile& tasks, const std::string& from, const std::string& to) { tasks.rename_section(from, to); }

void limit_area(TaskEntry& task, AreaLimit limit) {
  // A limit below 1 counts as 1, so it cannot shrink the area to nothing.
  task.width = std::min(task.width, std::max(1, limit.width));
  task.height = std::min(task.height, std::max(1, limit.height));
}

void write_task(IniFile& tasks, const std::string& name, const TaskEntry& task) {
  // One replace: a kill or a refusal leaves the task as it was or whole, never half written.
  // An image task has no colour, so that an older copy of the program never matches it (a
  // missing c never matches); a colour task has no image.
  const bool image = task.image_task();
  auto image_key = [&](IniFile::KeyWrite write) {
    if (!image) write = {.key = write.key, .erase = true};
    return write;
  };
  tasks.write_strings(name, {{kXKey, task.x},
                             {kYKey, task.y},
                             image ? IniFile::KeyWrite{.key = kColourKey, .erase = true}
                                   : IniFile::KeyWrite{kColourKey, task.colour},
                             {kWaitKey, task.wait},
                             optional_key(kToleranceKey, task.tolerance, 0),
                             optional_key(kWidthKey, task.width, 1),
                             optional_key(kHeightKey, task.height, 1),
                             optional_key(kWhenGoneKey, task.when_gone ? 1 : 0, 0),
                             image_key(optional_text(kImageKey, task.image)),
                             image_key(optional_key(kShareKey, task.share, 100)),
                             image_key(optional_key(kWhereFoundKey, task.play_where_found ? 1 : 0, 0)),
                             image_key(optional_text(kImageXKey, task.image_x)),
                             image_key(optional_text(kImageYKey, task.image_y)),
                             image_key(optional_key(kImageDpiKey, task.image_dpi, 0))});
}

void set_task_image(IniFile& tasks, const std::string& name, const std::string& image) {
  tasks.write_strings(name, {{kImageKey, image}});
}

std::optional<std::string> image_path(const std::string& app_path, const std::string& image) {
  // A file name in the folder and nothing more, as a script's name is.
  if (script_name_problem(image)) return std::nullopt;
  return app_path + kImageFolderName + "\\" + image;
}

std::string image_file_name(const std::string& script) { return script + ".bmp"; }

}  // namespace qzr
