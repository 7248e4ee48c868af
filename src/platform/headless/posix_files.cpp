#include "platform/headless/posix_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <random>

#include "platform/temporary_names.h"

namespace qzr::headless {

namespace {

// Owns one descriptor; closes it on every path.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Closes now so that the caller sees the error of the close.
  bool close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

uint64_t nanoseconds(const struct timespec& t) {
  return static_cast<uint64_t>(t.tv_sec) * 1000000000ull + static_cast<uint64_t>(t.tv_nsec);
}

uint64_t identity_of(const struct stat& st) {
  return static_cast<uint64_t>(st.st_ino) ^ (static_cast<uint64_t>(st.st_dev) << 40);
}

// The folder part of a path, for the fsync that makes a rename durable.
std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

void sync_folder(const std::string& path) {
  Fd dir(::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.ok()) ::fsync(dir.get());
}

// Drawn afresh for every name, so that a forked child never repeats its parent's names.
uint64_t random_bits() {
  std::random_device device;
  return (static_cast<uint64_t>(device()) << 32) ^ device() ^ static_cast<uint64_t>(::getpid());
}

// A file without any write permission is what the read-only attribute maps to; checked by mode
// as well as by access(), since root may write anything.
bool read_only(const std::string& target) {
  struct stat st;
  if (::stat(target.c_str(), &st) != 0) return false;
  return (st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0;
}

// Overwrites an existing file with bytes, flushed: for a folder where no temporary file can be
// made. Not atomic; a crash during it can leave the file torn, as the system's own profile
// functions would.
bool write_in_place(const std::string& target, const std::string& bytes, int& error) {
  Fd fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
  bool ok = fd.ok();
  struct stat st;
  ok = ok && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && write_all(fd.get(), bytes.data(), bytes.size()) &&
       ::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd.get()) == 0 && fd.close();
  if (!ok) error = errno;
  return ok;
}

enum class Attempt { Done, Refused, Again };

// One try of the atomic replace through a fresh temporary name; error: why it was refused.
Attempt replace_once(const std::string& target, const std::string& bytes, int& error) {
  const std::string temp = temporary_name(target, random_bits());
  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!fd.ok()) {
    error = errno;
    if (error == EEXIST || error == EINTR) return Attempt::Again;
    // No temporary file in this folder, but the file itself may be writable.
    if ((error == EACCES || error == EPERM) && !read_only(target) && write_in_place(target, bytes, error))
      return Attempt::Done;
    return Attempt::Refused;
  }
  // The lock marks the temporary file as live for remove_stale_temporaries; it is held until
  // the rename is done, and a killed process drops it.
  if (::flock(fd.get(), LOCK_EX) != 0) {
    error = errno;
    ::unlink(temp.c_str());
    return Attempt::Refused;
  }
  // mkstemp-like 0600 at first; give it what a newly created file would get.
  mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat old;
  mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~mask);
  bool ok = ::fchmod(fd.get(), mode) == 0 && write_all(fd.get(), bytes.data(), bytes.size()) &&
            ::fsync(fd.get()) == 0;
  if (!ok) error = errno;
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    error = errno;
    // A cleaner of another process took the temporary file before our lock: try a new one.
    bool vanished = error == ENOENT;
    ::unlink(temp.c_str());
    return vanished ? Attempt::Again : Attempt::Refused;
  }
  if (!fd.close() && ok) {
    error = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return Attempt::Refused;
  }
  return Attempt::Done;
}

constexpr int kReplaceAttempts = 8;

}  // namespace

std::string posix_path(const std::string& path) {
  std::string out = path;
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

bool PosixFileSystem::exists(const std::string& path) {
  struct stat st;
  return ::stat(posix_path(path).c_str(), &st) == 0;
}

bool PosixFileSystem::is_directory(const std::string& path) {
  struct stat st;
  return ::stat(posix_path(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> PosixFileSystem::read(const std::string& path) {
  Fd fd(::open(posix_path(path).c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.ok()) return std::nullopt;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::string bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes;
}

std::optional<std::string> PosixFileSystem::read_range(const std::string& path, uint64_t offset,
                                                       size_t size) {
  Fd fd(::open(posix_path(path).c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.ok()) return std::nullopt;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::string bytes(size, '\0');
  size_t got = 0;
  while (got < size) {
    ssize_t n = ::pread(fd.get(), bytes.data() + got, size - got, static_cast<off_t>(offset + got));
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

namespace {

FileStamp stamp_of(const struct stat& st) {
  FileStamp s;
  s.size = static_cast<uint64_t>(st.st_size);
  // ctime joins mtime: tools that restore a modification time (cp -p, rsync -t) cannot set it.
  uint64_t ctime = nanoseconds(st.st_ctim);
  s.write_time = nanoseconds(st.st_mtim) ^ ((ctime << 32) | (ctime >> 32));
  s.identity = identity_of(st);
  s.complete = true;
  return s;
}

}  // namespace

std::optional<FileStamp> PosixFileSystem::stamp(const std::string& path) {
  struct stat st;
  if (::stat(posix_path(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return stamp_of(st);
}

std::optional<uint64_t> PosixFileSystem::identity(const std::string& path) {
  struct stat st;
  if (::stat(posix_path(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return identity_of(st);
}

void PosixFileSystem::note_failure(int error) {
  failure_.no_room = error == ENOSPC || error == EDQUOT;
  failure_.reason = error != 0 ? std::strerror(error) : "";
}

bool PosixFileSystem::replace(const std::string& path, const std::string& bytes) {
  clear_failure();
  const std::string target = posix_path(path);
  // A read-only target refuses the write, as it does on Windows; rename would pass over it.
  if (read_only(target)) {
    note_failure(EACCES);
    return false;
  }
  int error = 0;
  for (int attempt = 0; attempt < kReplaceAttempts; ++attempt) {
    switch (replace_once(target, bytes, error)) {
      case Attempt::Done:
        sync_folder(target);
        return true;
      case Attempt::Refused:
        note_failure(error);
        return false;
      case Attempt::Again:
        break;
    }
  }
  note_failure(error);
  return false;
}

void PosixFileSystem::remove_stale_temporaries(const std::string& folder) {
  const std::string base = posix_path(folder);
  for (const std::string& name : list(folder)) {
    if (!is_temporary_name(name)) continue;
    const std::string path = base + (base.empty() || base.back() == '/' ? "" : "/") + name;
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    // A writer that is alive holds the lock; one that was killed let it go.
    if (fd.ok() && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) ::unlink(path.c_str());
  }
}

TailWrite PosixFileSystem::rewrite_tail_of(const std::string& path, const std::optional<FileStamp>& expected,
                                           uint64_t& identity, uint64_t keep_bytes, const std::string& tail) {
  clear_failure();
  auto refused = [this](int error) {
    note_failure(error);
    return TailWrite::kRefused;
  };
  const std::string target = posix_path(path);
  // A file that was seen must still be there: gone, it is not made anew here.
  Fd fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC | (expected ? 0 : O_CREAT), 0666));
  if (!fd.ok()) return expected && errno == ENOENT ? TailWrite::kChanged : refused(errno);
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return refused(errno);
  if (!S_ISREG(st.st_mode)) return refused(EISDIR);
  if (expected && stamp_of(st) != *expected) return TailWrite::kChanged;
  if (identity != 0 && identity_of(st) != identity) return TailWrite::kChanged;
  if (keep_bytes > static_cast<uint64_t>(st.st_size)) return refused(0);
  // A shorter end is cut first, then written (see the Win32 backend); a tail that reaches the
  // old end needs no cut.
  if (keep_bytes + tail.size() < static_cast<uint64_t>(st.st_size)) {
    if (::ftruncate(fd.get(), static_cast<off_t>(keep_bytes)) != 0) return refused(errno);
    if (after_cut) after_cut();
  }
  if (::lseek(fd.get(), static_cast<off_t>(keep_bytes), SEEK_SET) < 0) return refused(errno);
  if (!write_all(fd.get(), tail.data(), tail.size())) return refused(errno);
  if (!fd.close()) return refused(errno);
  identity = identity_of(st);
  return TailWrite::kWritten;
}

bool PosixFileSystem::remove(const std::string& path) {
  return ::unlink(posix_path(path).c_str()) == 0;
}

bool PosixFileSystem::copy(const std::string& from, const std::string& to, bool fail_if_exists) {
  clear_failure();
  if (fail_if_exists && exists(to)) {
    note_failure(EEXIST);
    return false;
  }
  auto bytes = read(from);
  if (!bytes) {
    note_failure(ENOENT);
    return false;
  }
  return replace(to, *bytes);
}

bool PosixFileSystem::create_directory(const std::string& path) {
  return ::mkdir(posix_path(path).c_str(), 0777) == 0;
}

std::vector<std::string> PosixFileSystem::list(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(posix_path(folder).c_str());
  if (!dir) return names;
  while (struct dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  ::closedir(dir);
  return names;
}

std::vector<FolderEntry> PosixFileSystem::list_entries(const std::string& folder) {
  std::vector<FolderEntry> entries;
  const std::string base = posix_path(folder);
  for (std::string& name : list(folder)) {
    struct stat st;
    if (::stat((base + "/" + name).c_str(), &st) != 0) continue;
    FolderEntry e;
    e.name = std::move(name);
    e.directory = S_ISDIR(st.st_mode);
    e.size = static_cast<uint64_t>(st.st_size);
    e.write_time = nanoseconds(st.st_mtim);
    struct tm t;
    if (localtime_r(&st.st_mtim.tv_sec, &t))
      e.modified = {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
    entries.push_back(std::move(e));
  }
  return entries;
}

std::optional<uint64_t> PosixFileSystem::folder_write_time(const std::string& folder) {
  struct stat st;
  if (::stat(posix_path(folder).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  return nanoseconds(st.st_mtim);
}

bool PosixFileSystem::move(const std::string& from, const std::string& to) {
  // A link refuses an existing target, as MoveFileEx without replacing does.
  const std::string source = posix_path(from), target = posix_path(to);
  if (::link(source.c_str(), target.c_str()) != 0) return false;
  return ::unlink(source.c_str()) == 0;
}

}  // namespace qzr::headless
