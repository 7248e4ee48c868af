#pragma once
// The named scripts in jb_rec: which entries count as scripts, and which names can become one.
#include <optional>
#include <string>
#include <vector>

namespace qzr {

class FileSystem;

// The folder's entries whose names end in exactly ".ini", without that ending, in the file
// system's order; directories count too. A missing folder lists nothing.
std::vector<std::string> list_scripts(FileSystem& files, const std::string& folder);
// The rule itself, for one entry's name: the script's name, or nothing when it is none.
std::optional<std::string> script_of_entry(const std::string& entry);

// Why a typed name cannot be a script's file name inside jb_rec, or nothing when it can:
// path separators, "." and "..", characters Windows refuses, reserved device names, a leading
// blank, trailing dots or blanks. The empty or blank name is refused first. Every place a name
// enters (save, load, task, playback) holds to this rule, so a name always means one file.
std::optional<std::string> script_name_problem(const std::string& name);

}  // namespace qzr
