#pragma once
// The program's INI files (option.ini, btask.ini, scripts), with the observable rules of the
// Windows private-profile functions, code page 936 in the files, and nothing cached.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qzr {

class FileSystem;
class TextCodec;

class IniFile {
 public:
  // Touches no file.
  IniFile(FileSystem& files, TextCodec& codec, std::string path);
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  const std::string& path() const { return path_; }

  // A value longer than 2047 characters comes back cut to 2047; missing file, section or
  // key gives the default.
  std::string read_string(const std::string& section, const std::string& key,
                          const std::string& default_value);
  // "0x"/"0X" and at least three characters: hexadecimal; else decimal; empty or
  // non-numeric text gives the default.
  int32_t read_integer(const std::string& section, const std::string& key, int32_t default_value);
  // Creates file and section when missing. A refusal throws AppError
  // "Unable to write to <path>" and leaves the file as it was.
  void write_string(const std::string& section, const std::string& key, const std::string& value);
  void write_integer(const std::string& section, const std::string& key, int32_t value);
  // The section and all its keys go; a refusal throws as a write does.
  void erase_section(const std::string& section);
  // Every section name in file order.
  std::vector<std::string> read_section_names();

 private:
  struct Index;
  FileSystem& files_;
  TextCodec& codec_;
  std::string path_;
  std::unique_ptr<Index> index_;
};

}  // namespace qzr
