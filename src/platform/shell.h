#pragma once
// The Windows shell and the registry, as far as the program hands work to them.
#include <optional>
#include <string>

namespace qzr {

class Shell {
 public:
  virtual ~Shell() = default;
  // Opens a document or folder with whatever the shell associates with it; the outcome is not
  // examined.
  virtual void open(const std::string& path) = 0;
  // The current user's desktop folder, without a trailing backslash; nothing when unknown.
  virtual std::optional<std::string> desktop_folder() = 0;
  // Creates or replaces a shell link with a target, a working directory and, when given, the
  // arguments and the icon (the first of that file). AppError when the shell-link object
  // cannot be had.
  virtual void create_shortcut(const std::string& link_path, const std::string& target,
                               const std::string& working_directory, const std::string& arguments = {},
                               const std::string& icon = {}) = 0;
  // A shell link's target and arguments; nothing when there is no link there.
  struct ShortcutTarget {
    std::string target;
    std::string arguments;
    bool operator==(const ShortcutTarget&) const = default;
  };
  virtual std::optional<ShortcutTarget> read_shortcut(const std::string& link_path) = 0;
  // A string value under the current user's Run key (created when missing). AppError when the
  // value cannot be written.
  virtual void set_run_value(const std::string& name, const std::string& data) = 0;

  // For programs that take their file names through the system's ANSI code page (the help
  // viewer): whether that code page holds every character of the text.
  virtual bool ansi_code_page_holds(const std::string& text) = 0;
  // The path in the volume's short names; nothing when the file is missing or its volume keeps
  // no short names for it.
  virtual std::optional<std::string> short_path(const std::string& path) = 0;
  // The folder of the user's temporary files, with its trailing separator.
  virtual std::string temp_folder() = 0;
  // Deletes a file to the Recycle Bin where the system has one, else for good; false when the
  // file is still there.
  virtual bool recycle(const std::string& path) = 0;
};

}  // namespace qzr
