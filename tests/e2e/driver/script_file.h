#pragma once
// Script files (jb_rec.ini and the named scripts) as the tests see them: read as bytes and
// taken apart, or written from a list of frames.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qzr::e2e {

struct ScriptSection {
  std::string name;
  std::vector<std::pair<std::string, std::string>> values;  // key (lower case), value; file order

  // The value of the last line with this key (any letter case), if there is one.
  std::optional<std::string> value(const std::string& key) const;
  std::optional<int> integer(const std::string& key) const;
};

struct ScriptContents {
  std::vector<ScriptSection> sections;  // in file order
  bool crlf_only = true;                // every line ends in CR LF

  const ScriptSection* section(const std::string& name) const;
  // "value" of section "all", when it holds a decimal integer.
  std::optional<int> frame_count() const;
};

ScriptContents parse_script(const std::string& bytes);

// A frame to write: position and the "kp" text (none when empty).
struct ScriptFrame {
  int x = 0, y = 0;
  std::string kp;
};

// Sections "0" … "N-1" with kp before x and y as the recorder writes them, `extra` text
// appended (further sections), then "all" with value N.
std::string script_text(const std::vector<ScriptFrame>& frames, const std::string& extra = "");

// The whole file as bytes; nullopt when it cannot be opened (missing, or held without sharing).
std::optional<std::string> read_bytes(const std::wstring& path);

}  // namespace qzr::e2e
