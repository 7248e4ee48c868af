// The end of a scratch recording whose write failed: cut back to whole sections, and a closing
// section where the disk has room for it, in a file held whole and in a long one.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "failing_disk.h"
#include "ini/ini_file.h"
#include "platform/headless/iconv_codec.h"
#include "temp_folder.h"

namespace qzr::testing {
namespace {

std::string frame(int i) {
  return "[" + std::to_string(i) + "]\r\nx=" + std::to_string(1000 + i) + "\r\ny=" + std::to_string(2000 + i) + "\r\n";
}
std::string frames(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += frame(i);
  return text;
}
std::string count_section(uint32_t kept) { return "[all]\r\nvalue=" + std::to_string(kept) + "\r\n"; }

class IniEnding : public ::testing::Test {
 protected:
  // The recorder's writes of n frames into jb_rec.ini, held whole or (long) by its sections.
  std::unique_ptr<IniFile> record(int n, bool long_file) {
    std::filesystem::remove(dir_.native("jb_rec.ini"));
    auto ini = std::make_unique<IniFile>(disk_, codec_, dir_.file("jb_rec.ini"), IniFile::Writes::ScratchTail,
                                         long_file ? 64 : IniFile::kKeptWholeUpTo);
    for (int i = 0; i < n; ++i)
      ini->write_strings(std::to_string(i), {{"x", std::to_string(1000 + i)}, {"y", std::to_string(2000 + i)}});
    return ini;
  }
  std::optional<uint32_t> end(IniFile& ini, uint32_t keep) {
    return ini.end_after_failure(keep, "all", [](uint32_t kept) {
      return std::vector<IniFile::KeyWrite>{{"value", std::to_string(kept)}};
    });
  }
  std::string file() { return dir_.get("jb_rec.ini"); }

  TempFolder dir_;
  FailingDisk disk_;
  headless::IconvCodec codec_;
};

TEST_F(IniEnding, KeepsTheWholeSectionsAndAsManyMoreGoAsTheCountNeedsRoomFor) {
  struct Case {
    const char* what;
    uint32_t keep;
    // The disk's room beyond the 30 frames' bytes, and what a write of the 31st frame left.
    int room;
    std::string left;
    std::optional<uint32_t> kept;
  };
  const std::string half_frame = frame(30).substr(0, 9);
  const Case cases[] = {
      {"room for the count", 30, 100, "", 30},
      {"a half frame goes", 30, 100, half_frame, 30},
      {"only the frames asked for stay", 20, 100, half_frame, 20},
      {"the count takes the place of the half frame", 30, 17, half_frame, 30},
      {"one frame makes room", 30, 0, half_frame, 29},
      {"frames 29 and 28 make room", 30, -20, "", 28},
  };
  for (bool long_file : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (long_file ? ", long file" : ""));
      disk_.capacity.reset();
      auto ini = record(30, long_file);
      dir_.put("jb_rec.ini", frames(30) + c.left);
      disk_.capacity = frames(30).size() + c.room;
      EXPECT_EQ(end(*ini, c.keep), c.kept);
      EXPECT_EQ(file(), frames(static_cast<int>(*c.kept)) + count_section(*c.kept));
      // The file is read anew after it.
      EXPECT_EQ(ini->read_string("all", "value", ""), std::to_string(*c.kept));
    }
  }
}

TEST_F(IniEnding, WithoutRoomEvenForNoFrameTheFileIsLeftEmpty) {
  auto ini = record(3, false);
  disk_.capacity = 10;
  EXPECT_EQ(end(*ini, 3), std::nullopt);
  EXPECT_EQ(file(), "");
}

TEST_F(IniEnding, AFileThatCannotBeCutIsLeftAsItWas) {
  auto ini = record(5, false);
  const std::string torn = frames(5) + "[5]\r\nx=1";
  dir_.put("jb_rec.ini", torn);
  disk_.refusing = true;
  EXPECT_EQ(end(*ini, 5), std::nullopt);
  EXPECT_EQ(file(), torn);
}

// A disk that never has room: the cuts stop once they have freed kEndingReach bytes, the file
// then holding whole frames.
TEST_F(IniEnding, TheCutsGoBackNoFurtherThanTheReach) {
  const int n = static_cast<int>(IniFile::kEndingReach / frame(0).size()) + 2000;
  auto ini = record(n, true);
  const size_t full = file().size();
  disk_.capacity = 0;
  EXPECT_EQ(end(*ini, static_cast<uint32_t>(n)), std::nullopt);
  const std::string left = file();
  EXPECT_GE(left.size(), full - IniFile::kEndingReach);
  EXPECT_LT(left.size(), full - IniFile::kEndingReach + frame(n).size());
  EXPECT_EQ(left, frames(n).substr(0, left.size()));
  EXPECT_TRUE(left.empty() || left.ends_with("\r\n"));
}

// A last line without its line break gets one before the count; a UTF-8 mark stays in front.
TEST_F(IniEnding, AnOpenLastLineIsClosedAndAByteOrderMarkStays) {
  const std::string mark = "\xEF\xBB\xBF";
  dir_.put("jb_rec.ini", mark + "[0]\r\nx=1\r\ny=2");
  IniFile ini(disk_, codec_, dir_.file("jb_rec.ini"), IniFile::Writes::ScratchTail);
  ASSERT_EQ(ini.read_string("0", "y", ""), "2");
  EXPECT_EQ(end(ini, 1), 1u);
  EXPECT_EQ(file(), mark + "[0]\r\nx=1\r\ny=2\r\n[all]\r\nvalue=1\r\n");
}

}  // namespace
}  // namespace qzr::testing
