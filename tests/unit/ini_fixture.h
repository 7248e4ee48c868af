#pragma once
// INI files on real temporary files, through the headless backend's POSIX files and iconv.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ini/ini_file.h"
#include "platform/headless/iconv_codec.h"
#include "platform/headless/posix_files.h"
#include "temp_folder.h"

namespace qzr::testing {

class IniTest : public ::testing::Test {
 protected:
  // base: the folder to make the test's folder in; the system's temporary folder when empty.
  explicit IniTest(const std::string& base = std::string()) : dir_(base) {}

  // A fresh object, as each part of the program may open its own.
  std::unique_ptr<IniFile> open(const std::string& name = "a.ini",
                                IniFile::Writes writes = IniFile::Writes::Atomic) {
    return std::make_unique<IniFile>(files_, codec_, dir_.file(name), writes);
  }
  // As the recorder opens its scratch recording.
  std::unique_ptr<IniFile> open_scratch(const std::string& name) {
    return open(name, IniFile::Writes::ScratchTail);
  }
  void put(const std::string& bytes, const std::string& name = "a.ini") { dir_.put(name, bytes); }
  std::string get(const std::string& name = "a.ini") { return dir_.get(name); }

  TempFolder dir_;
  headless::PosixFileSystem files_;
  headless::IconvCodec codec_;
};

}  // namespace qzr::testing
