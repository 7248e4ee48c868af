/*
 * Checks the headless file system against real files, with a new temporary folder for each test or
 * table case. One side of an operation usually goes through PosixFileSystem and the other through
 * the folder's own put and get or a direct system call, so that a mistake made alike in reading
 * and writing would still show. Paths from dir.file may hold backslashes as the program writes
 * them, while dir.native gives the form system calls take. Failures are expected as false or an
 * empty result.
 */
#include "platform/headless/posix_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/temporary_names.h"

#include "temp_folder.h"

namespace qzr::headless {
namespace {

using qzr::testing::TempFolder;

TEST(PosixFileSystem, ReadsWhatReplaceWroteThroughBackslashPaths) {
  TempFolder dir;
  PosixFileSystem fs;
  ASSERT_TRUE(fs.create_directory(dir.file("sub")));
  EXPECT_TRUE(fs.is_directory(dir.file("sub")));
  // The explicit length of 5 keeps the bytes after the embedded zero, which a plain literal would
  // lose. Zero, CR and LF must all come back unchanged.
  ASSERT_TRUE(fs.replace(dir.file("sub\\a.ini"), std::string("x\0y\r\n", 5)));
  // Reading through a forward slash proves that the backslash was taken as a separator and did not
  // become part of a file name.
  EXPECT_EQ(dir.get("sub/a.ini"), std::string("x\0y\r\n", 5));
  EXPECT_EQ(fs.read(dir.file("sub\\a.ini")), std::string("x\0y\r\n", 5));
  EXPECT_TRUE(fs.exists(dir.file("sub\\a.ini")));
  EXPECT_FALSE(fs.is_directory(dir.file("sub\\a.ini")));
  EXPECT_EQ(fs.list(dir.file("sub")), std::vector<std::string>{"a.ini"});
}

TEST(PosixFileSystem, MissingFileReadsAsNothing) {
  TempFolder dir;
  PosixFileSystem fs;
  // What is tested is whether a result is present, which keeps a missing file apart from an empty
  // one.
  EXPECT_FALSE(fs.read(dir.file("none.ini")));
  EXPECT_FALSE(fs.stamp(dir.file("none.ini")));
  EXPECT_FALSE(fs.read(dir.path()));  // a folder is not a file
  EXPECT_FALSE(fs.exists(dir.file("none.ini")));
  EXPECT_FALSE(fs.remove(dir.file("none.ini")));
}

// Replacing puts a new file under the old name, so the permissions have to be carried over. 0640
// differs from the 0644 that a new file commonly gets under umask 022, so a lost mode would show.
TEST(PosixFileSystem, ReplaceLeavesNoTemporaryFileAndKeepsMode) {
  TempFolder dir;
  PosixFileSystem fs;
  dir.put("a.ini", "old");
  chmod(dir.native("a.ini").c_str(), 0640);
  ASSERT_TRUE(fs.replace(dir.file("a.ini"), "new"));
  EXPECT_EQ(dir.get("a.ini"), "new");
  EXPECT_EQ(fs.list(dir.path()), std::vector<std::string>{"a.ini"});
  struct stat st;
  ASSERT_EQ(stat(dir.native("a.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(PosixFileSystem, RefusedWritesReportFalse) {
  TempFolder dir;
  PosixFileSystem fs;
  dir.put("plain", "x");
  // A folder that is a regular file refuses even root.
  EXPECT_FALSE(fs.replace(dir.file("plain\\a.ini"), "x"));
  EXPECT_FALSE(fs.rewrite_tail(dir.file("plain\\a.ini"), 0, "x"));
  // A missing parent folder is an error too; replace must not create it.
  EXPECT_FALSE(fs.replace(dir.file("missing\\a.ini"), "x"));
  EXPECT_FALSE(fs.create_directory(dir.file("plain\\sub")));
  // No refused call may leave a temporary file or a folder behind.
  EXPECT_EQ(fs.list(dir.path()), std::vector<std::string>{"plain"});
}

// keep is the number of old bytes that stay, and the tail starts right there: keeping 1 of
// "abcdef" and writing six bytes gives seven. Whatever of the old file lies past the new end must
// be cut off.
TEST(PosixFileSystem, RewriteTailKeepsTheHeadAndCutsWhatFollows) {
  struct Case {
    const char* before;
    uint64_t keep;
    const char* tail;
    const char* after;
    bool ok;
  };
  const Case cases[] = {
      {"abcdef", 3, "XY", "abcXY", true},       // shorter: the old end goes
      {"abc", 3, "defgh", "abcdefgh", true},    // append
      {"abcdef", 3, "XYZ", "abcXYZ", true},     // as long as the old end: written over it
      {"abcdef", 1, "VWXYZ!", "aVWXYZ!", true}, // longer than the old end
      {"abcdef", 3, "XY", "abcXY", true},       // one byte short: the old last byte goes
      {"abcdef", 0, "", "", true},              // empty the file
      {"abc", 4, "x", "abc", false},            // beyond the end: refused, unchanged
  };
  for (const Case& c : cases) {
    TempFolder dir;
    PosixFileSystem fs;
    dir.put("a.ini", c.before);
    EXPECT_EQ(fs.rewrite_tail(dir.file("a.ini"), c.keep, c.tail), c.ok) << c.before;
    EXPECT_EQ(dir.get("a.ini"), c.after) << c.before;
  }
  // A file that does not exist counts as having no bytes, so keeping 0 of it is allowed and
  // creates it.
  TempFolder dir;
  PosixFileSystem fs;
  ASSERT_TRUE(fs.rewrite_tail(dir.file("new.ini"), 0, "made"));
  EXPECT_EQ(dir.get("new.ini"), "made");
}

TEST(PosixFileSystem, StampChangesWithContentSizeAndIdentity) {
  TempFolder dir;
  PosixFileSystem fs;
  dir.put("a.ini", "one");
  auto first = fs.stamp(dir.file("a.ini"));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size, 3u);
  EXPECT_EQ(fs.stamp(dir.file("a.ini")), first);

  // Appending works on the same file, so the size grows from 3 to 6 and the identity stays.
  ASSERT_TRUE(fs.rewrite_tail(dir.file("a.ini"), 3, "two"));
  auto grown = fs.stamp(dir.file("a.ini"));
  EXPECT_EQ(grown->size, 6u);
  EXPECT_EQ(grown->identity, first->identity);

  // The file already holds "onetwo", so content and size stay the same here and only the identity
  // can tell that it was replaced.
  ASSERT_TRUE(fs.replace(dir.file("a.ini"), "onetwo"));
  auto replaced = fs.stamp(dir.file("a.ini"));
  EXPECT_EQ(replaced->size, 6u);
  EXPECT_NE(replaced->identity, grown->identity);
}

// Temporary files that killed writers left go; one that a writer holds (its lock), and files of
// other programs that merely look alike, stay.
TEST(PosixFileSystem, StaleTemporariesOfOursGoAndNothingElse) {
  TempFolder dir;
  PosixFileSystem fs;
  const std::string stale = temporary_name("option.ini", 0x0123456789abcdefull);
  // Its name has our form just as the stale one does, so nothing but the lock can save it.
  const std::string live = temporary_name("btask.ini", 0xfedcba9876543210ull);
  const std::vector<std::string> others = {
      "option.ini",
      "option.ini.1234-0.tmp",                // another program's form
      "a.ini.Ab3dE9",                         // mkstemp's form
      "option.ini.~qzr0123.tmp",              // too few digits
      "option.ini.~qzr0123456789ABCDEF.tmp",  // not our digits
      "option.ini.~qzr0123456789abcdef.tmp.bak",
      ".~qzr0123456789abcdef.tmp",            // no target's name before the marker
      live,
  };
  dir.put(stale, "left by a kill");
  for (const std::string& name : others) dir.put(name, "x");
  // A flock belongs to the open file, not to the process, so this lock also stands against a
  // descriptor that the file system opens in this same test.
  int held = ::open(dir.native(live).c_str(), O_RDWR);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  fs.remove_stale_temporaries(dir.path());
  std::vector<std::string> left = fs.list(dir.path());
  // Folder entries come in no fixed order, so both lists are sorted before they are compared.
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected = others;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);

  ::close(held);  // the writer is gone
  // Closing the descriptor released the lock, and the file that was spared a moment ago now counts
  // as stale.
  fs.remove_stale_temporaries(dir.path());
  EXPECT_FALSE(fs.exists(dir.file(live)));
}

TEST(PosixFileSystem, CopyHonoursFailIfExists) {
  TempFolder dir;
  PosixFileSystem fs;
  dir.put("a.ini", "A");
  dir.put("b.ini", "B");
  // The last argument asks for a refusal when the target exists, and the target must then keep its
  // content; with false it is overwritten.
  EXPECT_FALSE(fs.copy(dir.file("a.ini"), dir.file("b.ini"), true));
  EXPECT_EQ(dir.get("b.ini"), "B");
  EXPECT_TRUE(fs.copy(dir.file("a.ini"), dir.file("b.ini"), false));
  EXPECT_EQ(dir.get("b.ini"), "A");
  EXPECT_FALSE(fs.copy(dir.file("none.ini"), dir.file("c.ini"), false));
}

}  // namespace
}  // namespace qzr::headless
