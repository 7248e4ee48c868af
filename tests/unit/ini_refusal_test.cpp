// A write the system refuses: the exact error, and the file exactly as it was.
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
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
      {"keys of several sections",
       [](IniFile& i) { i.write_entries({{"first", "key", "2"}, {"last", "kp", "k66"}, {"all", "value", "500"}}); }},
  };
  put(content);
  WriteProtection protection({dir_.path(), dir_.native("a.ini")});
  if (!protection.active()) {
    GTEST_SKIP() << "this file system refuses to write-protect " << dir_.path()
                 << (geteuid() == 0 ? " (the immutable attribute, chattr +i)" : " (chmod)");
  }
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

// Runs work as an unprivileged user and returns what it reported: in this process when it is
// one already; as root, in a child that has dropped to "nobody" (root reads every file).
// Nothing, with the reason in why_not, when no such user can be had here.
std::optional<std::string> as_unprivileged(const std::vector<std::string>& own,
                                           const std::function<std::string()>& work,
                                           std::string& why_not) {
  if (geteuid() != 0) return work();
  const passwd* user = getpwnam("nobody");
  if (!user || user->pw_uid == 0) {
    why_not = "running as root and there is no user \"nobody\" to drop to";
    return std::nullopt;
  }
  const uid_t uid = user->pw_uid;
  const gid_t gid = user->pw_gid;
  for (const std::string& p : own) {
    if (chown(p.c_str(), uid, gid) != 0) {
      why_not = "cannot give " + p + " to \"nobody\"";
      return std::nullopt;
    }
  }
  int out[2];
  if (pipe(out) != 0) {
    why_not = "no pipe";
    return std::nullopt;
  }
  const pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    std::string report;
    if (setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0 ||
        setresuid(uid, uid, uid) != 0) {
      report = "!cannot drop privileges to \"nobody\"";
    } else {
      report = work();
    }
    const ssize_t ignored = write(out[1], report.data(), report.size());
    (void)ignored;
    _exit(0);
  }
  close(out[1]);
  std::string report;
  char buffer[256];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return "!the child failed";
  if (report.starts_with("!cannot")) {
    why_not = report.substr(1);
    return std::nullopt;
  }
  return report;
}

TEST_F(IniRefusal, UnreadableFileIsNeverOverwritten) {
  // Present, writable, but not readable by this user: the engine must not take it for empty.
  const std::string content = "[s]\r\na=old\r\n[t]\r\nb=2\r\n";
  put(content);
  const std::string file = dir_.native("a.ini");
  ASSERT_EQ(chmod(file.c_str(), 0200), 0);
  std::string why_not;
  const auto report = as_unprivileged({dir_.path(), file}, [&] {
    if (int fd = ::open(file.c_str(), O_RDONLY); fd >= 0) {
      ::close(fd);
      return std::string("!still readable");
    }
    std::string r;
    auto ini = open();
    r += "read " + ini->read_string("s", "a", "default") + "; ";
    const auto attempt = [&](const char* what, const std::function<void()>& write) {
      try {
        write();
        r += std::string(what) + " done; ";
      } catch (const AppError& e) {
        r += std::string(what) + " refused: " + e.what() + "; ";
      }
    };
    attempt("write", [&] { ini->write_string("s", "a", "new"); });
    attempt("new section", [&] { ini->write_string("u", "c", "3"); });
    attempt("erase", [&] { ini->erase_section("t"); });
    return r;
  }, why_not);
  if (!report) GTEST_SKIP() << "no unprivileged user to run as: " << why_not;
  ASSERT_NE(*report, "!still readable") << "the user can read a write-only file here";
  const std::string refused = " refused: Unable to write to " + dir_.file("a.ini") + "; ";
  EXPECT_EQ(*report, "read default; write" + refused + "new section" + refused + "erase" + refused);
  chmod(file.c_str(), 0600);
  EXPECT_EQ(get(), content);
  EXPECT_EQ(files_.list(dir_.path()), std::vector<std::string>{"a.ini"});  // no temporary left
}

TEST_F(IniRefusal, AFolderInPlaceOfTheFileIsNeverReplaced) {
  ASSERT_TRUE(files_.create_directory(dir_.file("a.ini")));
  auto ini = open();
  EXPECT_EQ(ini->read_string("s", "a", "d"), "d");
  EXPECT_THROW(ini->write_string("s", "a", "1"), AppError);
  EXPECT_THROW(ini->erase_section("s"), AppError);
  EXPECT_TRUE(files_.is_directory(dir_.file("a.ini")));
}

}  // namespace
}  // namespace qzr::testing
