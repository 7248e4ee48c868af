#pragma once
// The headless shell: what the program asked of the shell and the registry, recorded.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "platform/files.h"
#include "platform/shell.h"

namespace qzr::headless {

struct Shortcut {
  std::string target;
  std::string working_directory;
  std::string arguments;
  std::string icon;
  int writes = 0;
};

class HeadlessShell : public Shell {
 public:
  void open(const std::string& path) override { opened_.push_back(path); }
  std::optional<std::string> desktop_folder() override { return desktop_; }
  // The link is a file too (its folder must exist), so that the program may remove it.
  void create_shortcut(const std::string& link_path, const std::string& target, const std::string& working_directory,
                       const std::string& arguments, const std::string& icon) override {
    Shortcut& s = shortcuts_[link_path];
    s.target = target;
    s.working_directory = working_directory;
    s.arguments = arguments;
    s.icon = icon;
    ++s.writes;
    if (files_) files_().replace(link_path, "shell link");
  }
  std::optional<ShortcutTarget> read_shortcut(const std::string& link_path) override {
    auto it = shortcuts_.find(link_path);
    if (it == shortcuts_.end() || !files_ || !files_().exists(link_path)) return std::nullopt;
    return ShortcutTarget{it->second.target, it->second.arguments};
  }
  void set_run_value(const std::string& name, const std::string& data) override {
    if (refuse_registry_) throw AppError("无法写入注册表的启动项。");
    run_values_[name] = data;
  }

  // Code page 936 holds every text the tests use; the others hold only ASCII.
  bool ansi_code_page_holds(const std::string& text) override {
    if (ansi_is_936_) return true;
    for (unsigned char c : text)
      if (c >= 0x80) return false;
    return true;
  }
  std::optional<std::string> short_path(const std::string& path) override {
    auto it = short_paths_.find(path);
    if (it == short_paths_.end()) return std::nullopt;
    return it->second;
  }
  std::string temp_folder() override { return temp_folder_; }

  // Recycles through the files the program sees, so that the file is gone as on Windows.
  bool recycle(const std::string& path) override {
    recycled_.push_back(path);
    return files_ && files_().remove(path);
  }

  std::function<FileSystem&()> files_;
  std::vector<std::string> recycled_;
  std::optional<std::string> desktop_ = std::string("C:\\Users\\test\\Desktop");
  bool ansi_is_936_ = true;
  std::map<std::string, std::string> short_paths_;
  std::string temp_folder_;
  bool refuse_registry_ = false;
  std::vector<std::string> opened_;
  std::map<std::string, Shortcut> shortcuts_;
  std::map<std::string, std::string> run_values_;
};

}  // namespace qzr::headless
