#include "script/script_library.h"

#include "core/text.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "script/library_texts.h"
#include "script/script_paths.h"

namespace qzr {

std::vector<std::string> list_scripts(FileSystem& files, const std::string& folder) {
  std::vector<std::string> names;
  for (const std::string& entry : files.list(folder))
    if (auto name = script_of_entry(entry)) names.push_back(std::move(*name));
  return names;
}

std::optional<std::string> script_of_entry(const std::string& entry) {
  if (entry.size() > 4 && entry.ends_with(".ini")) return entry.substr(0, entry.size() - 4);
  return std::nullopt;
}

namespace {

bool reserved_device_name(const std::string& name) {
  // Windows reserves these with any extension, so the part before the first dot decides.
  std::string stem = to_lower_ascii(trim(name.substr(0, name.find('.'))));
  static const char* const kReserved[] = {"con", "prn", "aux", "nul"};
  for (const char* r : kReserved)
    if (stem == r) return true;
  if (!stem.starts_with("com") && !stem.starts_with("lpt")) return false;
  const std::string_view number = std::string_view(stem).substr(3);
  if (number.size() == 1 && number[0] >= '1' && number[0] <= '9') return true;
  // The ports ¹, ² and ³ (UTF-8 C2 B9, C2 B2, C2 B3) are reserved as well.
  return number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3";
}

}  // namespace

std::optional<std::string> script_name_problem(const std::string& name) {
  namespace t = library_texts;
  if (trim(name).empty()) return t::kNameEmpty;
  for (unsigned char c : name) {
    if (c < 0x20 || std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos)
      return t::kNameBadCharacter;
  }
  if (name == "." || name == "..") return t::kNameInvalid;
  // The task file trims section names, so " a" would become the task of "a".
  if (name.front() == ' ') return t::kNameBadStart;
  if (name.back() == '.' || name.back() == ' ') return t::kNameBadEnd;
  if (reserved_device_name(name)) return t::kNameReserved;
  return std::nullopt;
}

bool same_script(const std::string& a, const std::string& b) { return equals_ascii_nocase(a, b); }

std::optional<std::string> named_script_to_play(FileSystem& files, const std::string& app_path,
                                                const std::string& name) {
  if (script_name_problem(name)) return std::nullopt;
  std::string path = named_script_path(app_path, name);
  if (!files.exists(path)) return std::nullopt;
  return path;
}

std::optional<SectionNameProblem> section_name_problem(TextCodec& codec, const std::string& name) {
  if (name.find(']') != std::string::npos) return SectionNameProblem::ClosingBracket;
  if (!codec.to_cp936(name)) return SectionNameProblem::NotInCodePage936;
  return std::nullopt;
}

}  // namespace qzr
