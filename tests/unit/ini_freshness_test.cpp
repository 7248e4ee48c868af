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

// A change in place of the same size, with its new write time or the old one restored (as
// cp -p or rsync -t would leave it; the change time still moves).
TEST_F(IniFreshness, SameSizeChangeInPlaceIsSeenWhateverItsWriteTime) {
  for (bool restore_time : {false, true}) {
    SCOPED_TRACE(restore_time ? "old write time restored" : "new write time");
    auto ini = open();
    ini->write_string("s", "a", "1");
    ASSERT_EQ(ini->read_string("s", "a", ""), "1");
    const struct timespec old = mtime();
    wait_for_clock_past_file();
    overwrite_in_place("[s]\r\na=2\r\n");
    if (restore_time) set_mtime(old);
    EXPECT_EQ(ini->read_string("s", "a", ""), "2");
  }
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

// A scratch recording's writes go into the file's end without a look first: the write proves
// the file as last seen on its own handle. Each outside change below, made after our last look,
// would be lost by a write that trusted it.
TEST_F(IniFreshness, ATailWriteAfterAnOutsideChangeKeepsIt) {
  enum class Change { kKeyAdded, kInPlace, kInPlaceWithItsWriteTime, kDeleted };
  struct Case {
    const char* what;
    Change change;
    const char* after;
  };
  const Case cases[] = {
      {"a key added", Change::kKeyAdded, "[s]\r\na=3\r\nc=9\r\n"},
      {"rewritten in place, same size", Change::kInPlace, "[s]\r\nb=1\r\na=3\r\n"},
      {"rewritten in place, same size and write time", Change::kInPlaceWithItsWriteTime, "[s]\r\nb=1\r\na=3\r\n"},
      {"deleted", Change::kDeleted, "[s]\r\na=3\r\n"},
  };
  for (const Case& c : cases) {
    put("[s]\r\na=1\r\n");
    auto ini = open_scratch("a.ini");
    ASSERT_EQ(ini->read_string("s", "a", ""), "1") << c.what;
    const struct timespec old = mtime();
    switch (c.change) {
      case Change::kKeyAdded:
        put("[s]\r\na=1\r\nc=9\r\n");
        break;
      case Change::kInPlace:
      case Change::kInPlaceWithItsWriteTime:
        wait_for_clock_past_file();
        overwrite_in_place("[s]\r\nb=1\r\n");
        if (c.change == Change::kInPlaceWithItsWriteTime) set_mtime(old);
        break;
      case Change::kDeleted:
        std::remove(dir_.native("a.ini").c_str());
        break;
    }
    ini->write_string("s", "a", "3");
    EXPECT_EQ(get(), c.after) << c.what;
  }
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

// Files as the Windows backend sees them: a look gives size and times but no identity, and the
// times move in steps of a second, so a look within the step is incomplete until `settled`.
// What another process does in the same step (same size, same times) only the identity shows.
class LookWithoutIdentityFiles : public headless::PosixFileSystem {
 public:
  std::optional<FileStamp> stamp(const std::string& path) override {
    struct stat st;
    if (::stat(headless::posix_path(path).c_str(), &st) != 0) return std::nullopt;
    FileStamp s;
    s.size = static_cast<uint64_t>(st.st_size);
    s.write_time = static_cast<uint64_t>(st.st_mtim.tv_sec);
    s.complete = settled;
    return s;
  }
  std::optional<uint64_t> identity(const std::string& path) override {
    ++identity_asked;
    return PosixFileSystem::identity(path);
  }
  bool settled = false;
  int identity_asked = 0;
};

class IniSameTick : public IniFreshness {
 protected:
  // Another process puts a new file of the same size in place by rename, with the old times.
  void replace_keeping_size_and_times(const std::string& bytes) {
    const struct timespec old = mtime();
    dir_.put("new.ini", bytes);
    struct timespec times[2] = {old, old};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir_.native("new.ini").c_str(), times, 0), 0);
    ASSERT_EQ(std::rename(dir_.native("new.ini").c_str(), dir_.native("a.ini").c_str()), 0);
  }
  LookWithoutIdentityFiles look_;
};

TEST_F(IniSameTick, ReplacementRightAfterOurWriteIsSeenByTheNextRead) {
  IniFile ini(look_, codec_, dir_.file("a.ini"));
  ini.write_string("s", "a", "1");
  replace_keeping_size_and_times("[s]\r\na=2\r\n");
  EXPECT_EQ(ini.read_string("s", "a", ""), "2");
}

TEST_F(IniSameTick, WriteRightAfterAReplacementGoesIntoTheNewFile) {
  IniFile ini(look_, codec_, dir_.file("a.ini"));
  ini.write_string("s", "a", "1");
  replace_keeping_size_and_times("[s]\r\nb=2\r\n");
  // A tail write (new last section): written blindly at the old offset, it would keep the old
  // file's view of the content.
  ini.write_strings("t", {{"x", "5"}, {"y", "6"}});
  EXPECT_EQ(get(), "[s]\r\nb=2\r\n[t]\r\nx=5\r\ny=6\r\n");
  // A change near the start replaces the whole file from the index.
  replace_keeping_size_and_times("[s]\r\nb=3\r\n[t]\r\nx=5\r\ny=6\r\n");
  const std::string longer(4100, 'z');  // past the tail-write limit
  ini.write_string("s", "c", longer);
  EXPECT_EQ(get(), "[s]\r\nb=3\r\nc=" + longer + "\r\n[t]\r\nx=5\r\ny=6\r\n");
}

TEST_F(IniSameTick, SettledLooksAloneProveAnUnchangedFile) {
  put("[s]\r\na=1\r\n");
  look_.settled = true;
  IniFile ini(look_, codec_, dir_.file("a.ini"));
  for (int i = 0; i < 5; ++i) ASSERT_EQ(ini.read_string("s", "a", ""), "1");
  EXPECT_EQ(look_.identity_asked, 0);
}

// A frame's keys go in one write after one look, and leave the file as key-by-key writes do.
TEST_F(IniFreshness, BatchWritesAndReadsMatchKeyByKey) {
  struct Case {
    const char* what;
    std::string before;
    std::vector<IniFile::KeyWrite> values;
  };
  const Case cases[] = {
      {"new section", "[0]\r\nx=1\r\n", {{"x", "2"}, {"y", "3"}}},
      {"new keys after an event", "[0]\r\nx=1\r\n[1]\r\nkp=k65\r\n", {{"x", "2"}, {"y", "3"}}},
      {"one key there, one new", "[1]\r\nY=9\r\n", {{"x", "2"}, {"y", "3"}}},
      {"the same key twice", "[1]\r\n", {{"x", "2"}, {"X", "3"}}},
      {"last line without its end", "[1]\r\nkp=k65", {{"x", "2"}, {"y", "3"}}},
  };
  for (const Case& c : cases) {
    put(c.before);
    auto single = open();
    for (const auto& v : c.values) single->write_string("1", v.key, v.value);
    const std::string expected = get();
    put(c.before);
    auto batch = open();
    batch->write_strings("1", c.values);
    EXPECT_EQ(get(), expected) << c.what;
    EXPECT_EQ(batch->read_strings("1", {{"x", ""}, {"y", "d "}, {"kp", "0"}}),
              (std::vector<std::string>{batch->read_string("1", "x", ""), batch->read_string("1", "y", "d "),
                                        batch->read_string("1", "kp", "0")}))
        << c.what;
  }
}

}  // namespace
}  // namespace qzr::testing
