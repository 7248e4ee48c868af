#include "outside/shortcuts.h"

#include "core/errors.h"
#include "core/text.h"
#include "outside/outside_texts.h"
#include "platform/files.h"
#include "platform/shell.h"

namespace qzr {

namespace {

constexpr const char* kProgramFile = "QZR.exe";

std::optional<std::string> link_path(Shell& shell, CommandAction action, const std::string& name) {
  const std::optional<std::string> desktop = shell.desktop_folder();
  if (!desktop) return std::nullopt;
  return *desktop + "\\" + shortcut_title(action, name) + ".lnk";
}

}  // namespace

std::string shortcut_title(CommandAction action, const std::string& name) {
  return (action == CommandAction::Chain ? outside_texts::kChainShortcut : outside_texts::kPlayShortcut) + name;
}

std::string command_line_text(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& a : args) {
    if (!text.empty()) text += ' ';
    const bool quoted = a.empty() || a.find_first_of(" \t") != std::string::npos;
    text += quoted ? "\"" + a + "\"" : a;
  }
  return text;
}

Command shortcut_command(CommandAction action, const std::string& name) {
  Command c;
  c.action = action;
  c.name = name;
  return c;
}

void make_shortcut(Shell& shell, const std::string& app_path, CommandAction action, const std::string& name) {
  const std::optional<std::string> path = link_path(shell, action, name);
  if (!path) throw AppError(outside_texts::kNoDesktop);
  const std::string program = app_path + kProgramFile;
  shell.create_shortcut(*path, program, app_path, command_line_text(command_arguments(shortcut_command(action, name))),
                        program);
}

void follow_shortcut(Shell& shell, FileSystem& files, const std::string& app_path, CommandAction action,
                     const std::string& from, const std::optional<std::string>& to) {
  const std::optional<std::string> path = link_path(shell, action, from);
  if (!path) return;
  const std::optional<Shell::ShortcutTarget> made = shell.read_shortcut(*path);
  const Shell::ShortcutTarget ours{app_path + kProgramFile,
                                   command_line_text(command_arguments(shortcut_command(action, from)))};
  // One the user made or pointed elsewhere is the user's.
  if (!made || !equals_ascii_nocase(made->target, ours.target) || made->arguments != ours.arguments) return;
  files.remove(*path);
  if (to) make_shortcut(shell, app_path, action, *to);
}

}  // namespace qzr
