#pragma once
// jb_chain.ini beside the program: the chains of scripts, one section a chain, named as the
// user named it, with its steps under the keys 1, 2, 3 ... in playing order, each
// "<count>|<script name>". A script name cannot hold "|" (script_name_problem), so the name is
// everything after the first one. The format is described in docs/formats/chains.md.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "script/playback.h"

namespace qzr {

class FileSystem;
class TextCodec;

inline constexpr const char* kChainFileName = "jb_chain.ini";
inline constexpr int32_t kChainCountMin = 1;
inline constexpr int32_t kChainCountMax = 9999;

struct Chain {
  std::string name;
  std::vector<ChainStep> steps;
  bool operator==(const Chain&) const = default;
};

// A count as a step holds it: below 1 (or no number) is 1, above the limit is the limit.
int32_t clamp_chain_count(int64_t count);
int32_t chain_count_of(const std::string& text);

// The chains in file order. A missing file, or one with nothing of the format, gives none; a
// chain name seen a second time (names ignore case, as sections do) and steps without a script
// are left out.
std::vector<Chain> read_chains(FileSystem& files, TextCodec& codec, const std::string& path);
// Replaces the file with these chains, atomically, in the encoding the file is in (code page
// 936 for a new one). False when the system refuses; AppError for a name the encoding cannot
// hold.
bool write_chains(FileSystem& files, TextCodec& codec, const std::string& path, const std::vector<Chain>& chains);

// Why a typed name cannot name a chain, or nothing: the script names' rule, and what a section
// name of a code page 936 file can hold.
std::optional<std::string> chain_name_problem(TextCodec& codec, const std::string& name);

}  // namespace qzr
