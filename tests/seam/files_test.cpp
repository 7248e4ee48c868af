// Tail writes, and files held open by another program: a replacement that cannot rename over
// the file writes into it, and a file that cannot be read is never overwritten by the engine.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/errors.h"
#include "ini/ini_file.h"
#include "platform/win32/codec.h"
#include "platform/win32/files.h"
#include "platform/win32/wide.h"

namespace qzr::seam {
namespace {

// A fresh folder under the temporary folder, removed with what it holds.
class Folder {
 public:
  Folder() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    path_ = win32::narrow(base) + "qzr-seam-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(GetTickCount64());
    CreateDirectoryW(win32::widen(path_).c_str(), nullptr);
  }
  ~Folder() {
    win32::Win32FileSystem files;
    for (const std::string& name : files.list(path_)) {
      const std::wstring file = win32::widen(file_path(name));
      SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(file.c_str());
    }
    RemoveDirectoryW(win32::widen(path_).c_str());
  }
  const std::string& path() const { return path_; }
  std::string file_path(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

// Another program's handle on the file, with its sharing.
class Holder {
 public:
  Holder(const std::string& path, DWORD access, DWORD share)
      : h_(CreateFileW(win32::widen(path).c_str(), access, share, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~Holder() { release(); }
  bool held() const { return h_ != INVALID_HANDLE_VALUE; }
  void release() {
    if (held()) CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE h_;
};

class HeldFiles : public ::testing::Test {
 protected:
  void put(const std::string& bytes) {
    ASSERT_TRUE(files.replace(path, bytes));
  }
  std::string get() { return files.read(path).value_or("<unreadable>"); }

  Folder folder;
  std::string path = folder.file_path("a.ini");
  win32::Win32FileSystem files;
};

TEST_F(HeldFiles, ATailWriteKeepsTheHeadAndEndsTheFileWithTheTail) {
  struct Case {
    const char* before;
    uint64_t keep;
    const char* tail;
    const char* after;
    bool ok;
  };
  const Case cases[] = {
      {"abcdef", 3, "XY", "abcXY", true},        // shorter: the old end goes
      {"abcdef", 3, "XYZ", "abcXYZ", true},      // as long as the old end
      {"abcdef", 1, "VWXYZ!", "aVWXYZ!", true},  // longer
      {"abc", 3, "defgh", "abcdefgh", true},     // append
      {"abcdef", 0, "", "", true},               // empty the file
      {"abc", 4, "x", "abc", false},             // beyond the end: refused, unchanged
  };
  for (const Case& c : cases) {
    put(c.before);
    EXPECT_EQ(files.rewrite_tail(path, c.keep, c.tail), c.ok) << c.before << " " << c.keep;
    EXPECT_EQ(get(), c.after) << c.before << " " << c.keep;
  }
}

// The stamp that a checked tail write takes on its handle is the one a look at the path gives:
// an unchanged file is written at once (a mismatch would make every recorded frame start over
// from a whole read), a changed or replaced one is left as it is.
TEST_F(HeldFiles, ACheckedTailWriteGoesIntoTheFileAsLastSeenOnly) {
  enum class Change { kNone, kInPlace, kReplaced, kDeleted };
  struct Case {
    const char* what;
    Change change;
    TailWrite result;
    const char* after;
  };
  const Case cases[] = {
      {"unchanged", Change::kNone, TailWrite::kWritten, "[s]\r\na=3\r\n"},
      {"rewritten in place", Change::kInPlace, TailWrite::kChanged, "[s]\r\nb=1\r\n"},
      {"replaced", Change::kReplaced, TailWrite::kChanged, "[s]\r\nb=1\r\n"},
      {"deleted", Change::kDeleted, TailWrite::kChanged, "<unreadable>"},
  };
  for (const Case& c : cases) {
    put("[s]\r\na=1\r\n");
    Sleep(50);  // past a tick of the file's clock: the look alone proves the file
    const std::optional<FileStamp> seen = files.stamp(path);
    ASSERT_TRUE(seen && seen->complete) << c.what;
    uint64_t identity = *files.identity(path);
    if (c.change == Change::kInPlace) {
      HANDLE h = CreateFileW(win32::widen(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      ASSERT_NE(h, INVALID_HANDLE_VALUE);
      DWORD written = 0;
      WriteFile(h, "[s]\r\nb=1\r\n", 10, &written, nullptr);
      CloseHandle(h);
    } else if (c.change == Change::kReplaced) {
      put("[s]\r\nb=1\r\n");
    } else if (c.change == Change::kDeleted) {
      ASSERT_TRUE(files.remove(path));
    }
    EXPECT_EQ(files.rewrite_tail_of(path, seen, identity, 5, "a=3\r\n"), c.result) << c.what;
    EXPECT_EQ(get(), c.after) << c.what;
  }
}

// Another program's handle without delete sharing, let go after `ms` on a thread of its own.
class HolderFor {
 public:
  HolderFor(const std::string& path, DWORD ms) : holder_(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE) {
    thread_ = std::thread([this, ms] {
      Sleep(ms);
      holder_.release();
    });
  }
  ~HolderFor() { thread_.join(); }
  bool held() const { return holder_.held(); }

 private:
  Holder holder_;
  std::thread thread_;
};

// A scanner or a backup holds the file for a moment: the replace tries again and replaces it
// whole (the file is another file then); an editor that holds it on: after two seconds of
// trying, the bytes go in place (the same file), and the backend says so.
TEST_F(HeldFiles, AReplacementWaitsForAHeldFileAndWritesInPlaceOnlyWhenItStaysHeld) {
  struct Case {
    const char* what;
    DWORD held_ms;
    bool in_place;
  };
  const Case cases[] = {{"held for 300 ms", 300, false}, {"held for 3 s", 3000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put("old contents, longer than the new\r\n");
    const uint64_t before = *files.identity(path);
    const ULONGLONG start = GetTickCount64();
    {
      HolderFor holder(path, c.held_ms);
      ASSERT_TRUE(holder.held());
      EXPECT_TRUE(files.replace(path, "new\r\n"));
      EXPECT_EQ(files.last_replace_in_place(), c.in_place);
      if (c.in_place) {
        EXPECT_GE(GetTickCount64() - start, 1900u) << "written in place before two seconds of trying";
      }
    }
    EXPECT_EQ(get(), "new\r\n");
    EXPECT_EQ(*files.identity(path) == before, c.in_place) << "replaced whole only when let go in time";
    EXPECT_EQ(files.list(folder.path()), std::vector<std::string>{"a.ini"}) << "no temporary left";
    // The next replace of a free file says nothing of the last.
    EXPECT_TRUE(files.replace(path, "newer\r\n"));
    EXPECT_FALSE(files.last_replace_in_place());
  }
}

// Notes the messages WM_APP + 1 and WM_APP + 2 it handles.
struct NoteWindow {
  static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_APP + 1 || msg == WM_APP + 2) {
      handled.push_back(msg);
      return 1;
    }
    return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
  static inline std::vector<UINT> handled;
};

// While it waits for a held file, the replace runs what other threads send to this one (a
// low-level hook's calls come that way) and leaves what they post for later: a posted message
// could start a handler that writes the same file.
TEST_F(HeldFiles, WhileAReplacementWaitsOnlySentMessagesAreHandled) {
  put("old\r\n");
  WNDCLASSW wc{};
  wc.lpfnWndProc = NoteWindow::proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"QzrSeamReplaceWait";
  RegisterClassW(&wc);
  HWND window = CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  ASSERT_TRUE(window);
  NoteWindow::handled.clear();
  std::vector<UINT> during;
  {
    HolderFor holder(path, 600);
    ASSERT_TRUE(holder.held());
    std::thread other([window] {
      Sleep(100);
      PostMessageW(window, WM_APP + 2, 0, 0);
      // Bounded, so that a replace which handles nothing fails the test instead of hanging it.
      SendMessageTimeoutW(window, WM_APP + 1, 0, 0, SMTO_NORMAL, 5000, nullptr);
    });
    EXPECT_TRUE(files.replace(path, "new\r\n"));
    during = NoteWindow::handled;
    other.join();
  }
  EXPECT_EQ(during, std::vector<UINT>{WM_APP + 1}) << "the sent message waited, or the posted one ran";
  MSG m;
  EXPECT_TRUE(PeekMessageW(&m, window, WM_APP + 2, WM_APP + 2, PM_REMOVE)) << "the posted message is gone";
  DestroyWindow(window);
  UnregisterClassW(wc.lpszClassName, wc.hInstance);
}

TEST_F(HeldFiles, AReplacementIsRefusedWhenTheFileCanBeNeitherRenamedOverNorWritten) {
  struct Case {
    const char* what;
    DWORD share;
    bool read_only;
  };
  const Case cases[] = {
      {"held without any sharing", 0, false},
      {"held for reading only", FILE_SHARE_READ, false},
      {"read-only, not held", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put("old\r\n");
    if (c.read_only) SetFileAttributesW(win32::widen(path).c_str(), FILE_ATTRIBUTE_READONLY);
    {
      Holder holder(path, GENERIC_READ, c.share);
      ASSERT_TRUE(holder.held());
      EXPECT_FALSE(files.replace(path, "new\r\n"));
    }
    SetFileAttributesW(win32::widen(path).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(get(), "old\r\n");
    EXPECT_EQ(files.list(folder.path()), std::vector<std::string>{"a.ini"});
  }
}

TEST_F(HeldFiles, AFileThatCannotBeReadIsNeverOverwritten) {
  // Held by a program that lets others write and delete it but not read it: the engine cannot
  // see what the file holds, so any write would cut it down to the engine's change alone.
  const std::string content = "[s]\r\na=old\r\n[t]\r\nb=2\r\n";
  struct Case {
    const char* what;
    DWORD share;
  };
  const Case cases[] = {
      {"held without read sharing", FILE_SHARE_WRITE | FILE_SHARE_DELETE},
      {"held without any sharing", 0},
  };
  const std::vector<std::pair<const char*, std::function<void(IniFile&)>>> writes = {
      {"replace a value", [](IniFile& i) { i.write_string("s", "a", "new"); }},
      {"new key at the end", [](IniFile& i) { i.write_string("t", "c", "3"); }},
      {"new section", [](IniFile& i) { i.write_string("u", "c", "3"); }},
      {"erase a section", [](IniFile& i) { i.erase_section("t"); }},
  };
  win32::Win32Codec codec;
  for (const Case& c : cases) {
    for (const auto& [what, write] : writes) {
      SCOPED_TRACE(std::string(c.what) + ", " + what);
      put(content);
      {
        Holder holder(path, GENERIC_WRITE, c.share);
        ASSERT_TRUE(holder.held());
        ASSERT_FALSE(files.read(path)) << "the file can still be read";
        IniFile ini(files, codec, path);
        EXPECT_EQ(ini.read_string("s", "a", "default"), "default");
        try {
          write(ini);
          ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
          EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
        }
      }
      EXPECT_EQ(get(), content);
      EXPECT_EQ(files.list(folder.path()), std::vector<std::string>{"a.ini"});
    }
  }
}

// The folder listing with times, the move and the folder's write time, as the headless backend
// gives them: the library's rows and its rename count on these.
TEST(FolderEntries, AListingGivesSizesAndLocalTimesAMoveRefusesAnExistingTarget) {
  Folder folder;
  win32::Win32FileSystem files;
  const std::optional<uint64_t> empty = files.folder_write_time(folder.path());
  ASSERT_TRUE(empty.has_value());
  ASSERT_TRUE(files.replace(folder.file_path("脚本.ini"), "12345"));
  ASSERT_TRUE(files.replace(folder.file_path("b.ini"), ""));
  const std::vector<FolderEntry> entries = files.list_entries(folder.path());
  ASSERT_EQ(entries.size(), 2u);
  SYSTEMTIME now;
  GetLocalTime(&now);
  for (const FolderEntry& e : entries) {
    EXPECT_FALSE(e.directory);
    EXPECT_EQ(e.size, e.name == "b.ini" ? 0u : 5u) << e.name;
    EXPECT_EQ(e.modified.year, now.wYear) << e.name;
    EXPECT_NE(e.write_time, 0u);
  }
  EXPECT_FALSE(files.move(folder.file_path("b.ini"), folder.file_path("脚本.ini")));
  EXPECT_EQ(files.read(folder.file_path("脚本.ini")), std::optional<std::string>("12345"));
  EXPECT_TRUE(files.move(folder.file_path("脚本.ini"), folder.file_path("新.ini")));
  EXPECT_EQ(files.read(folder.file_path("新.ini")), std::optional<std::string>("12345"));
  EXPECT_FALSE(files.exists(folder.file_path("脚本.ini")));
  // A change of case alone is the same file, which names that ignore case take.
  EXPECT_TRUE(files.move(folder.file_path("b.ini"), folder.file_path("B.ini")));
  EXPECT_NE(files.folder_write_time(folder.path()), empty) << "entries changed, and so did the folder's time";
  EXPECT_EQ(files.folder_write_time(folder.file_path("新.ini")), std::nullopt) << "a file is no folder";
  EXPECT_EQ(files.folder_write_time(folder.file_path("none")), std::nullopt);
}

}  // namespace
}  // namespace qzr::seam
