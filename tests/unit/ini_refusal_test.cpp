// A write the system refuses: the exact error, and the file exactly as it was.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include "core/errors.h"
#include "ini_fixture.h"

namespace qzr::testing {
namespace {

// Makes folders and files refuse every change. Permissions do not stop root, so root gets the
// immutable attribute instead (which also forbids the rename of a replacement).
class WriteProtection {
 public:
  explicit WriteProtection(std::vector<std::string> paths) : paths_(std::move(paths)) {
    for (const std::string& p : paths_) {
      if (geteuid() == 0 ? !set_immutable(p, true) : chmod(p.c_str(), 0555) != 0) return;
      ++applied_;
    }
  }
  ~WriteProtection() {
    for (int i = applied_ - 1; i >= 0; --i) {
      if (geteuid() == 0)
        set_immutable(paths_[i], false);
      else
        chmod(paths_[i].c_str(), 0755);
    }
  }
  bool active() const { return applied_ == static_cast<int>(paths_.size()); }

 private:
  static bool set_immutable(const std::string& path, bool on) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
  }
  std::vector<std::string> paths_;
  int applied_ = 0;
};

class IniRefusal : public IniTest {};

TEST_F(IniRefusal, RefusedWriteThrowsAndLeavesTheFileByteIdentical) {
  // Big enough that a change at the start replaces the file, small changes at the end do not.
  std::string content = "[first]\r\nkey=1\r\n; comment\r\n\r\n";
  for (int i = 0; i < 500; ++i) {
    const std::string n = std::to_string(i);
    content.append("[").append(n).append("]\r\nx=").append(n).append("\r\n");
  }
  content += "[last]\r\nkp=k65";  // no line end at the end
  struct Case {
    const char* what;
    std::function<void(IniFile&)> write;
  };
  const Case cases[] = {
      {"replace near the start", [](IniFile& i) { i.write_string("first", "key", "2"); }},
      {"new key near the start", [](IniFile& i) { i.write_string("first", "other", "2"); }},
      {"replace in the last section", [](IniFile& i) { i.write_string("last", "kp", "WM_LBUTTONUP"); }},
      {"new key in the last section", [](IniFile& i) { i.write_string("last", "x", "5"); }},
      {"new section", [](IniFile& i) { i.write_string("all", "value", "500"); }},
      {"erase a section", [](IniFile& i) { i.erase_section("7"); }},
      {"erase the last section", [](IniFile& i) { i.erase_section("last"); }},
  };
  put(content);
  WriteProtection protection({dir_.path(), dir_.native("a.ini")});
  if (!protection.active()) GTEST_SKIP() << "cannot write-protect files here";
  auto ini = open();
  ASSERT_EQ(ini->read_string("last", "kp", ""), "k65");  // the index is built before the write
  for (const Case& c : cases) {
    try {
      c.write(*ini);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const AppError& e) {
      EXPECT_EQ(std::string(e.what()), "Unable to write to " + dir_.file("a.ini")) << c.what;
    }
    EXPECT_EQ(get(), content) << c.what;
    EXPECT_EQ(ini->read_string("first", "key", ""), "1") << c.what;
    EXPECT_EQ(ini->read_string("last", "kp", ""), "k65") << c.what;
  }
  EXPECT_EQ(files_.list(dir_.path()), std::vector<std::string>{"a.ini"});  // no temporary left
}

// A folder where no file can be made, with a writable file in it: the profile functions write
// such a file in place, and so do we.
TEST_F(IniRefusal, ReadOnlyFolderWithAWritableFileIsWrittenInPlace) {
  put("[start]\r\nZ=CTRL\r\n[autotask]\r\nx=0\r\n");
  WriteProtection protection({dir_.path()});
  if (!protection.active()) GTEST_SKIP() << "cannot write-protect folders here";
  auto ini = open();
  ini->write_string("start", "Z", "ALT");
  ini->write_string("autotask", "x", "1");
  ini->erase_section("start");
  EXPECT_EQ(get(), "[autotask]\r\nx=1\r\n");
  EXPECT_EQ(files_.list(dir_.path()), std::vector<std::string>{"a.ini"});
}

// The read-only attribute (a file without write permission) refuses every write, also for root,
// for whom a rename would pass over it.
TEST_F(IniRefusal, ReadOnlyFileRefusesEvenRoot) {
  const std::string content = "[start]\r\nZ=CTRL\r\n[autotask]\r\nx=0\r\n";
  put(content);
  ASSERT_EQ(chmod(dir_.native("a.ini").c_str(), 0444), 0);
  auto ini = open();
  for (const char* section : {"start", "autotask", "new"}) {
    try {
      ini->write_string(section, "x", "1");
      ADD_FAILURE() << section << ": no error";
    } catch (const AppError& e) {
      EXPECT_EQ(std::string(e.what()), "Unable to write to " + dir_.file("a.ini")) << section;
    }
  }
  EXPECT_EQ(get(), content);
  struct stat st;
  ASSERT_EQ(stat(dir_.native("a.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  EXPECT_EQ(files_.list(dir_.path()), std::vector<std::string>{"a.ini"});
}

TEST_F(IniRefusal, FolderThatIsAFileRefusesEvenRoot) {
  put("not a folder", "plain");
  IniFile ini(files_, codec_, dir_.file("plain\\a.ini"));
  try {
    ini.write_string("s", "a", "1");
    FAIL() << "no error";
  } catch (const AppError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + dir_.file("plain\\a.ini"));
  }
  EXPECT_EQ(get("plain"), "not a folder");
}

TEST_F(IniRefusal, UnreadableFileIsNeverOverwritten) {
  // A folder where the file should be: present, but not readable as a file.
  ASSERT_TRUE(files_.create_directory(dir_.file("a.ini")));
  auto ini = open();
  EXPECT_EQ(ini->read_string("s", "a", "d"), "d");
  EXPECT_THROW(ini->write_string("s", "a", "1"), AppError);
  EXPECT_THROW(ini->erase_section("s"), AppError);
  EXPECT_TRUE(files_.is_directory(dir_.file("a.ini")));
}

}  // namespace
}  // namespace qzr::testing
