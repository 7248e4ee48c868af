#pragma once
// Where the scripts live: the scratch recording beside the program, named ones in jb_rec.
#include <string>

namespace qzr {

inline std::string scratch_script_path(const std::string& app_path) { return app_path + "jb_rec.ini"; }
inline std::string script_folder_path(const std::string& app_path) { return app_path + "jb_rec"; }
inline std::string named_script_path(const std::string& app_path, const std::string& name) {
  return app_path + "jb_rec\\" + name + ".ini";
}

}  // namespace qzr
