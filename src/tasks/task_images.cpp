#include "tasks/task_images.h"

#include "ini/ini_file.h"
#include "platform/files.h"
#include "tasks/task_format.h"

namespace qzr {

bool write_task_image(FileSystem& files, const std::string& app_path, const std::string& script, const Image& image) {
  const std::optional<std::string> path = image_path(app_path, image_file_name(script));
  if (!path) return false;
  const std::string folder = app_path + kImageFolderName;
  if (!files.is_directory(folder) && !files.create_directory(folder)) return false;
  return files.replace(*path, write_bmp(image));
}

void remove_task_image(FileSystem& files, const std::string& app_path, IniFile& tasks, const std::string& name) {
  const TaskEntry task = read_task(tasks, name);
  if (!task.image_task()) return;
  if (const std::optional<std::string> path = image_path(app_path, task.image)) files.remove(*path);
}

void rename_task_image(FileSystem& files, const std::string& app_path, IniFile& tasks, const std::string& from,
                       const std::string& to) {
  const std::string old_file = image_file_name(from), new_file = image_file_name(to);
  if (read_task(tasks, to).image != old_file) return;
  const std::optional<std::string> old_path = image_path(app_path, old_file), new_path = image_path(app_path, new_file);
  if (!old_path || !new_path) return;
  if (files.exists(*old_path)) {
    if (files.exists(*new_path)) files.remove(*new_path);
    files.move(*old_path, *new_path);
  }
  set_task_image(tasks, to, new_file);
}

}  // namespace qzr
