#pragma once
// The named scripts in jb_rec: which entries count as scripts, and which names can become one.
#include <optional>
#include <string>
#include <vector>

namespace qzr {

class FileSystem;
class TextCodec;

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

// Two names name the same script: its file's name and the sections of tasks and chains that name
// it compare as section names do, ASCII letters in any case.
bool same_script(const std::string& a, const std::string& b);

// The file the named script plays from: its file in jb_rec when the name is a script's by the
// rule above and the file is there; nothing otherwise. So a name that cannot be a script's file
// (a task section edited to ..\..\x) never reaches outside jb_rec.
std::optional<std::string> named_script_to_play(FileSystem& files, const std::string& app_path,
                                                const std::string& name);

// Why a name the rule above allows still cannot be a section's name in a code page 936 file
// and read back as itself (tasks and chains name scripts by section): a "]", which ends a
// section name, or a character code page 936 lacks. Each caller says it in its own words.
enum class SectionNameProblem { ClosingBracket, NotInCodePage936 };
std::optional<SectionNameProblem> section_name_problem(TextCodec& codec, const std::string& name);

}  // namespace qzr
