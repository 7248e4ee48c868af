#include "script/script_library.h"

#include "core/text.h"
#include "platform/files.h"
#include "script/library_texts.h"

namespace qzr {

std::vector<std::string> list_scripts(FileSystem& files, const std::string& folder) {
  std::vector<std::string> names;
  for (const std::string& entry : files.list(folder)) {
    if (entry.size() > 4 && entry.ends_with(".ini")) names.push_back(entry.substr(0, entry.size() - 4));
  }
  return names;
}

namespace {

bool reserved_device_name(const std::string& name) {
  // Windows reserves these with any extension, so the part before the first dot decides.
  std::string stem = to_lower_ascii(trim(name.substr(0, name.find('.'))));
  static const char* const kReserved[] = {"con", "prn", "aux", "nul"};
  for (const char* r : kReserved)
    if (stem == r) return true;
  if (stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) && stem[3] >= '1' &&
      stem[3] <= '9')
    return true;
  return false;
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
  if (name.back() == '.' || name.back() == ' ') return t::kNameBadEnd;
  if (reserved_device_name(name)) return t::kNameReserved;
  return std::nullopt;
}

}  // namespace qzr
