#include "library/chain_format.h"

#include "core/errors.h"
#include "core/int_conv.h"
#include "core/text.h"
#include "ini/file_encoding.h"
#include "ini/ini_file.h"
#include "library/library_tab_texts.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "script/script_library.h"

namespace qzr {

namespace {

// Keys are read this many at a time, with one look at the file each.
constexpr int kKeysPerRead = 32;

}  // namespace

int32_t clamp_chain_count(int64_t count) {
  if (count < kChainCountMin) return kChainCountMin;
  if (count > kChainCountMax) return kChainCountMax;
  return static_cast<int32_t>(count);
}

int32_t chain_count_of(const std::string& text) {
  const std::optional<int32_t> n = try_str_to_int(text);
  return clamp_chain_count(n ? *n : 0);
}

std::vector<Chain> read_chains(FileSystem& files, TextCodec& codec, const std::string& path) {
  std::vector<Chain> chains;
  if (!files.exists(path)) return chains;
  IniFile file(files, codec, path);
  for (const std::string& name : file.read_section_names()) {
    bool seen = false;
    for (const Chain& c : chains) seen |= equals_ascii_nocase(c.name, name);
    if (seen || trim(name).empty()) continue;
    Chain chain{name, {}};
    // Keys 1 to 32 are asked for first, then 33 to 64, until an empty value turns up. A gap ends
    // the chain: with keys 1, 2 and 4 only two steps are read.
    for (int first = 1;; first += kKeysPerRead) {
      std::vector<IniFile::KeyRead> keys;
      for (int k = first; k < first + kKeysPerRead; ++k) keys.push_back({std::to_string(k), ""});
      const std::vector<std::string> values = file.read_strings(name, keys);
      bool ended = false;
      for (const std::string& value : values) {
        if (value.empty()) {
          ended = true;
          break;
        }
        const size_t bar = value.find('|');
        // Values such as "3|" or "walk" are passed over without ending the chain; "3|walk" gives
        // the step walk with count 3.
        if (bar == std::string::npos || bar + 1 == value.size()) continue;
        chain.steps.push_back({value.substr(bar + 1), chain_count_of(value.substr(0, bar))});
      }
      if (ended) break;
    }
    chains.push_back(std::move(chain));
  }
  return chains;
}

bool write_chains(FileSystem& files, TextCodec& codec, const std::string& path, const std::vector<Chain>& chains) {
  ini::FileEncoding encoding = ini::FileEncoding::Cp936;
  // The old file is decoded for its encoding alone; its text is dropped.
  if (std::optional<std::string> old = files.read(path)) encoding = ini::decode_file(std::move(*old)).encoding;
  std::string text;
  for (const Chain& chain : chains) {
    text += "[" + chain.name + "]\r\n";
    // The keys must run from 1 without gaps, as read_chains stops at the first missing one.
    for (size_t i = 0; i < chain.steps.size(); ++i)
      text += std::to_string(i + 1) + "=" + std::to_string(clamp_chain_count(chain.steps[i].count)) + "|" +
              chain.steps[i].name + "\r\n";
  }
  // Conversion comes before the replace, so a throw leaves the old file as it was.
  if (!ini::is_unicode(encoding)) {
    std::optional<std::string> bytes = codec.to_cp936(text);
    if (!bytes) throw AppError(std::string(library_tab_texts::kNameNotStorable));
    text = std::move(*bytes);
  }
  return files.replace(path, ini::encode_file(encoding, text, ""));
}

std::optional<std::string> chain_name_problem(TextCodec& codec, const std::string& name) {
  if (auto problem = script_name_problem(name)) return problem;
  if (section_name_problem(codec, name)) return std::string(library_tab_texts::kNameNotStorable);
  return std::nullopt;
}

}  // namespace qzr
