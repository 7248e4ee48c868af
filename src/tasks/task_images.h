#pragma once
// The image tasks' files in jb_img, which follow their tasks: written by the task window when a
// task is added, gone with the task, renamed with its script.
#include <string>

#include "tasks/bmp_image.h"

namespace qzr {

class FileSystem;
class IniFile;

// The image of the task named after this script, as jb_img\<script>.bmp, by an atomic replace;
// jb_img is made where missing. False when the system refuses.
bool write_task_image(FileSystem& files, const std::string& app_path, const std::string& script, const Image& image);
// Before the first task of this name is erased: the file its img names goes.
void remove_task_image(FileSystem& files, const std::string& app_path, IniFile& tasks, const std::string& name);
// After the tasks of `from` were renamed `to`: a task whose img is from's own image file gets
// to's, the file renamed (one left under to's name before goes first) and img rewritten.
void rename_task_image(FileSystem& files, const std::string& app_path, IniFile& tasks, const std::string& from,
                       const std::string& to);

}  // namespace qzr
