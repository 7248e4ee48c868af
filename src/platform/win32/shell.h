#pragma once
// The shell, shell links and the Run key over Win32 and COM.
#include "platform/shell.h"

namespace qzr::win32 {

class Win32Shell : public Shell {
 public:
  void open(const std::string& path) override;
  std::optional<std::string> desktop_folder() override;
  void create_shortcut(const std::string& link_path, const std::string& target, const std::string& working_directory,
                       const std::string& arguments, const std::string& icon) override;
  std::optional<ShortcutTarget> read_shortcut(const std::string& link_path) override;
  void set_run_value(const std::string& name, const std::string& data) override;
  bool ansi_code_page_holds(const std::string& text) override;
  std::optional<std::string> short_path(const std::string& path) override;
  std::string temp_folder() override;
  bool recycle(const std::string& path) override;
};

}  // namespace qzr::win32
