#pragma once
// The program's own files with their bytes, to show that something changed none of them.
#include <filesystem>
#include <map>
#include <string>

namespace qzr::e2e {

using DataFiles = std::map<std::filesystem::path, std::string>;

// Every file under the folder but executables and libraries, with its bytes.
DataFiles data_files(const std::wstring& folder);

// The names of the files that are new, gone or changed between two looks; empty when none.
std::string changes(const DataFiles& before, const DataFiles& after);

}  // namespace qzr::e2e
