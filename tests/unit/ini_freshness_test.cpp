// Nothing is cached: every read sees the file as it is now, whoever changed it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "ini_fixture.h"

namespace qzr::testing {
namespace {

class IniFreshness : public IniTest {
 protected:
  // Writes bytes into the existing file in place (same inode), as an editor saving in place.
  void overwrite_in_place(const std::string& bytes) {
    int fd = ::open(dir_.native("a.ini").c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
  }
  struct timespec mtime() {
    struct stat st;
    ::stat(dir_.native("a.ini").c_str(), &st);
    return st.st_mtim;
  }
  void set_mtime(const struct timespec& t) {
    struct timespec times[2] = {t, t};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir_.native("a.ini").c_str(), times, 0), 0);
  }
  // Waits until the file system's clock has moved past the file's write time, so that a
  // change from now on gets a later time even where time stamps are coarse.
  void wait_for_clock_past_file() {
    const std::string probe = dir_.native("probe");
    const struct timespec file_time = mtime();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
      std::FILE* f = std::fopen(probe.c_str(), "w");
      std::fputs("x", f);
      std::fclose(f);
      struct stat st;
      ::stat(probe.c_str(), &st);
      if (st.st_mtim.tv_sec > file_time.tv_sec ||
          (st.st_mtim.tv_sec == file_time.tv_sec && st.st_mtim.tv_nsec > file_time.tv_nsec))
        break;
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "file system clock stands still";
    }
    std::remove(probe.c_str());
  }
};

TEST_F(IniFreshness, ExternalChangeOfSizeIsSeenByTheNextRead) {
  auto ini = open();
  ini->write_string("s", "a", "1");
  EXPECT_EQ(ini->read_string("s", "a", ""), "1");
  put("[s]\r\na=22\r\n");
  EXPECT_EQ(ini->read_string("s", "a", ""), "22");
}

TEST_F(IniFreshness, SameSizeChangeInPlaceIsSeen) {
  auto ini = open();
  ini->write_string("s", "a", "1");
  ASSERT_EQ(ini->read_string("s", "a", ""), "1");
  wait_for_clock_past_file();
  overwrite_in_place("[s]\r\na=2\r\n");
  EXPECT_EQ(ini->read_string("s", "a", ""), "2");
}

TEST_F(IniFreshness, SameSizeChangeWithTheOldWriteTimeRestoredIsSeen) {
  auto ini = open();
  ini->write_string("s", "a", "1");
  ASSERT_EQ(ini->read_string("s", "a", ""), "1");
  const struct timespec old = mtime();
  wait_for_clock_past_file();
  overwrite_in_place("[s]\r\na=2\r\n");
  set_mtime(old);  // as cp -p or rsync -t would leave it; the change time still moves
  EXPECT_EQ(ini->read_string("s", "a", ""), "2");
}

TEST_F(IniFreshness, ReplacementWithSameSizeAndTimeIsSeenByIdentity) {
  auto ini = open();
  ini->write_string("s", "a", "1");
  ASSERT_EQ(ini->read_string("s", "a", ""), "1");
  const struct timespec old = mtime();
  dir_.put("new.ini", "[s]\r\na=2\r\n");
  struct timespec times[2] = {old, old};
  ASSERT_EQ(::utimensat(AT_FDCWD, dir_.native("new.ini").c_str(), times, 0), 0);
  ASSERT_EQ(std::rename(dir_.native("new.ini").c_str(), dir_.native("a.ini").c_str()), 0);
  EXPECT_EQ(ini->read_string("s", "a", ""), "2");
}

TEST_F(IniFreshness, DeletedFileReadsAsDefaultsAndIsCreatedAgain) {
  auto ini = open();
  ini->write_string("s", "a", "1");
  ASSERT_TRUE(files_.remove(dir_.file("a.ini")));
  EXPECT_EQ(ini->read_string("s", "a", "d"), "d");
  EXPECT_TRUE(ini->read_section_names().empty());
  ini->write_string("t", "b", "2");
  EXPECT_EQ(get(), "[t]\r\nb=2\r\n");
}

TEST_F(IniFreshness, ExternalAdditionSurvivesOurNextWrite) {
  auto ini = open();
  ini->write_string("s", "a", "1");
  put(get() + "[other]\r\nk=v\r\n");
  ini->write_string("s", "b", "2");
  EXPECT_EQ(get(), "[s]\r\na=1\r\nb=2\r\n[other]\r\nk=v\r\n");
}

TEST_F(IniFreshness, TwoObjectsOnOneFileSeeEachOthersWritesAtOnce) {
  // One window writes, another reads and writes within microseconds: same sizes, and often
  // the same tick of the file system's clock.
  auto first = open();
  auto second = open();
  for (int round = 0; round < 200; ++round) {
    const std::string v = std::to_string(round % 10);
    first->write_string("autorun", "x", v);
    ASSERT_EQ(second->read_string("autorun", "x", ""), v) << round;
    second->write_string("autotask", "x", v);
    ASSERT_EQ(first->read_string("autotask", "x", ""), v) << round;
  }
  EXPECT_EQ(get(), "[autorun]\r\nx=9\r\n[autotask]\r\nx=9\r\n");
}

// Files on a file system whose clock has two-second steps (FAT on a USB stick): size, write
// time and identity stay equal across quick same-size changes.
class CoarseClockFiles : public headless::PosixFileSystem {
 public:
  std::optional<FileStamp> stamp(const std::string& path) override {
    struct stat st;
    if (::stat(headless::posix_path(path).c_str(), &st) != 0) return std::nullopt;
    FileStamp s;
    s.size = static_cast<uint64_t>(st.st_size);
    s.write_time = static_cast<uint64_t>(st.st_mtim.tv_sec / 2);
    s.identity = static_cast<uint64_t>(st.st_ino);
    return s;
  }
};

TEST_F(IniFreshness, TwoObjectsSeeEachOthersWritesEvenOnACoarseClock) {
  CoarseClockFiles coarse;
  IniFile first(coarse, codec_, dir_.file("a.ini"));
  IniFile second(coarse, codec_, dir_.file("a.ini"));
  first.write_string("s", "a", "1");
  ASSERT_EQ(second.read_string("s", "a", ""), "1");
  first.write_string("s", "a", "2");  // same size, same two-second step
  EXPECT_EQ(second.read_string("s", "a", ""), "2");
  second.write_string("s", "b", "3");
  first.write_string("s", "a", "4");
  EXPECT_EQ(get(), "[s]\r\na=4\r\nb=3\r\n");  // no write is lost
}

}  // namespace
}  // namespace qzr::testing
