/*
 * Turns script bytes into sections of key and value lines, looks values up in them, and writes a
 * script from a list of frames. parse_script stores keys in lower case but section names as
 * written, so value() lowers just the wanted key, while section() lowers both sides. A repeated
 * key gives its last value, a repeated section name its first section. frame_count builds on both
 * lookups.
 */
#include "driver/script_file.h"

#include <windows.h>

#include <algorithm>
#include <charconv>

namespace qzr::e2e {

namespace {

std::string lower(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The whole text must be one number that fits an int: "-5" is accepted, while "12x", "+5", " 5"
// and an empty text give nothing.
std::optional<int> decimal(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::string> ScriptSection::value(const std::string& key) const {
  const std::string wanted = lower(key);
  for (auto it = values.rbegin(); it != values.rend(); ++it)
    if (it->first == wanted) return it->second;
  return std::nullopt;
}

std::optional<int> ScriptSection::integer(const std::string& key) const {
  auto text = value(key);
  return text ? decimal(*text) : std::nullopt;
}

const ScriptSection* ScriptContents::section(const std::string& name) const {
  const std::string wanted = lower(name);
  for (const auto& s : sections)
    if (lower(s.name) == wanted) return &s;
  return nullptr;
}

std::optional<int> ScriptContents::frame_count() const {
  const ScriptSection* all = section("all");
  return all ? all->integer("value") : std::nullopt;
}

ScriptContents parse_script(const std::string& bytes) {
  ScriptContents contents;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find('\n', at);
    const bool last = end == std::string::npos;
    if (last) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    // A last line without a newline leaves crlf_only as it is; any other line must have its CR
    // here.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    else if (!last)
      contents.crlf_only = false;
    // After a last line without a newline this is one past the size, which ends the loop.
    at = end + 1;
    line = trim(line);
    if (line.empty()) continue;
    if (line.front() == '[' && line.back() == ']') {
      contents.sections.push_back({line.substr(1, line.size() - 2), {}});
    } else if (auto eq = line.find('='); eq != std::string::npos && !contents.sections.empty()) {
      // The first '=' splits the line, so "a = b=c" gives key "a" and value "b=c". Lines before
      // the first section header, and lines without '=', are dropped.
      contents.sections.back().values.emplace_back(lower(trim(line.substr(0, eq))), trim(line.substr(eq + 1)));
    }
  }
  return contents;
}

std::string script_text(const std::vector<ScriptFrame>& frames, const std::string& extra) {
  std::string text;
  for (size_t i = 0; i < frames.size(); ++i) {
    text += "[" + std::to_string(i) + "]\r\n";
    if (!frames[i].kp.empty()) text += "kp=" + frames[i].kp + "\r\n";
    text += "x=" + std::to_string(frames[i].x) + "\r\ny=" + std::to_string(frames[i].y) + "\r\n";
  }
  // `extra` must end its own last line, because "[all]" follows it directly.
  return text + extra + "[all]\r\nvalue=" + std::to_string(frames.size()) + "\r\n";
}

std::optional<std::string> read_bytes(const std::wstring& path) {
  // Sharing read, write and delete lets the open succeed while another process still has the file
  // open for writing.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

}  // namespace qzr::e2e
