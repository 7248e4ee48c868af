// The script library's rows: the load window's listing rule, names at once and frame counts in
// slices, a row that cannot be read, and the folder followed as it changes.
#include <gtest/gtest.h>

#include <filesystem>

#include "library/script_rows.h"
#include "script/script_library.h"
#include "script_fixture.h"

namespace qzr::testing {
namespace {

// Works on ScriptRows alone, without a main window: refresh() lists the folder's scripts, and
// fill() then reads their frame counts. A row's counts mean something only after both steps.
class LibraryRows : public ScriptTest {
 protected:
  ScriptRows rows{platform().files(), platform().codec(), folder.path() + "\\"};
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const ScriptRow& r : rows.rows()) out.push_back(r.name);
    return out;
  }
  // Looks a row up by name, since its index shifts as scripts come and go. An unknown name fails
  // the test and gives an empty static row, so the caller still receives a valid reference.
  const ScriptRow& row(const std::string& name) {
    for (const ScriptRow& r : rows.rows())
      if (r.name == name) return r;
    ADD_FAILURE() << name;
    static ScriptRow none;
    return none;
  }
  // Calls fill() until no row is pending. A slice that reads nothing while rows still wait fails
  // the assertion, which leaves the function, so a stalled fill cannot loop forever.
  void fill_all() {
    while (rows.pending()) ASSERT_FALSE(rows.fill(platform().clock(), 1000).empty());
  }
};

// list_scripts is the reference for both the choice and the order. Of the six entries made here
// three become rows; the count also keeps two equally empty lists from passing.
TEST_F(LibraryRows, ListTheSameScriptsAsTheLoadWindowInItsOrder) {
  std::filesystem::create_directories(folder.native("jb_rec/d.ini"));
  for (const char* f : {"b.ini", "a.INI", "notes.txt", "脚本.ini", ".ini"}) folder.put(std::string("jb_rec/") + f, "");
  EXPECT_TRUE(rows.refresh());
  EXPECT_EQ(names(), list_scripts(platform().files(), folder.file("jb_rec")));
  EXPECT_EQ(names().size(), 3u);
}

TEST_F(LibraryRows, FramesFillInLaterAndAnUnreadableRowSaysSo) {
  put_named("a", std::vector<Frame>(3000, Frame{1, 1}));
  put_named("b", {{1, 1}});
  folder.put("jb_rec/broken.ini", "[0]\r\nx=1\r\n");
  folder.put("jb_rec/words.ini", "[all]\r\nvalue=many\r\n");
  // A folder whose name ends in .ini gets a row like a file, but it has no content to read, so it
  // must end as unreadable.
  std::filesystem::create_directories(folder.native("jb_rec/dir.ini"));
  rows.refresh();
  ASSERT_EQ(rows.rows().size(), 5u);
  // Before the first fill() even the good scripts show an empty cell, which keeps "not read yet"
  // apart from a count and from the unreadable text.
  for (const ScriptRow& r : rows.rows()) EXPECT_EQ(frames_cell(r), "") << r.name << ": not read yet";
  fill_all();
  EXPECT_EQ(frames_cell(row("a")), "3000");
  // Playback time is counted at 50 frames a second: 3000 / 50 = 60 seconds, shown as "01:00".
  EXPECT_EQ(duration_cell(row("a")), "01:00");
  EXPECT_EQ(frames_cell(row("b")), "1");
  for (const char* bad : {"broken", "words", "dir"}) {
    EXPECT_EQ(frames_cell(row(bad)), "无法读取") << bad;
    EXPECT_EQ(duration_cell(row(bad)), "") << bad;
  }
  EXPECT_NE(modified_cell(row("a")), "");
}

TEST_F(LibraryRows, ASliceEndsOnceItsTimeIsSpent) {
  for (int i = 0; i < 6; ++i) put_named("s" + std::to_string(i), {{1, 1}});
  // fill() gives the indexes of the rows it read. A budget of 0 still reads row 0, so repeated
  // slices come to an end however small they are.
  rows.refresh();
  // Each read costs virtual time only through the clock's own steps; a zero budget reads one.
  EXPECT_EQ(rows.fill(platform().clock(), 0), std::vector<size_t>{0});
  size_t read = 0;
  for (const ScriptRow& r : rows.rows()) read += r.frames_state != ScriptRow::Frames::Pending;
  EXPECT_EQ(read, 1u);
  EXPECT_TRUE(rows.pending());
  // The second slice goes on at index 1, where the first stopped, and reads the remaining five.
  // With nothing pending, a further call gives an empty list.
  EXPECT_EQ(rows.fill(platform().clock(), 1000), (std::vector<size_t>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(rows.fill(platform().clock(), 10).empty());
}

TEST_F(LibraryRows, DurationsAsMinutesAndSeconds) {
  // Part seconds are cut off, not rounded: 2999 / 50 = 59.98 gives "00:59". Minutes are not folded
  // into hours, so 300000 frames, 6000 seconds, give "100:00".
  const std::pair<int32_t, const char*> cases[] = {
      {0, "00:00"}, {49, "00:00"}, {50, "00:01"}, {2999, "00:59"}, {3000, "01:00"}, {300000, "100:00"}};
  for (const auto& [frames, text] : cases) {
    ScriptRow r;
    r.frames_state = ScriptRow::Frames::Read;
    r.frames = frames;
    EXPECT_EQ(duration_cell(r), text) << frames;
  }
}

TEST_F(LibraryRows, ModifiedAsDateAndMinute) {
  ScriptRow r;
  EXPECT_EQ(modified_cell(r), "");
  r.modified = {2027, 1, 5, 3, 7, 9};
  EXPECT_EQ(modified_cell(r), "2027-01-05 03:07");
  r.modified = {1999, 12, 31, 23, 59, 59};
  EXPECT_EQ(modified_cell(r), "1999-12-31 23:59");
}

TEST_F(LibraryRows, FollowTheFolderFromMissingToAddedChangedAndDeleted) {
  // A missing folder is an ordinary state: nothing changed, no rows, and folder_exists() tells it
  // from a folder that is merely empty.
  EXPECT_FALSE(rows.refresh());
  EXPECT_FALSE(rows.folder_exists());
  EXPECT_TRUE(rows.rows().empty());

  put_named("a", {{1, 1}});
  put_named("b", {{1, 1}, {2, 2}});
  EXPECT_TRUE(rows.refresh());
  EXPECT_TRUE(rows.folder_exists());
  fill_all();
  EXPECT_FALSE(rows.refresh()) << "nothing changed";

  // One script is added, one rewritten and one removed before a single refresh(), which has to
  // notice all three.
  put_named("c", {{1, 1}});
  folder.put("jb_rec/a.ini", script_text(std::vector<Frame>(7, Frame{1, 1})));
  std::filesystem::remove(folder.native("jb_rec/b.ini"));
  EXPECT_TRUE(rows.refresh());
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "c"}));
  // The new and the rewritten script wait for a count again; without that, "a" would go on showing
  // its old 1 in place of 7.
  EXPECT_TRUE(rows.pending());
  fill_all();
  EXPECT_EQ(frames_cell(row("a")), "7") << "a changed file is read again";
}

TEST_F(LibraryRows, ALookWithoutForceListsOnlyAFolderWhoseEntriesChanged) {
  put_named("a", {{1, 1}});
  rows.refresh();
  fill_all();
  // Written in place: the folder's entries are the same.
  folder.put("jb_rec/a.ini", script_text(std::vector<Frame>(5, Frame{1, 1})));
  // The unforced look goes by the folder's entries, so it misses a file rewritten in place and the
  // count stays at 1. Only the forced look compares the files themselves.
  EXPECT_FALSE(rows.refresh(false));
  EXPECT_EQ(frames_cell(row("a")), "1");
  EXPECT_TRUE(rows.refresh(true));
  fill_all();
  EXPECT_EQ(frames_cell(row("a")), "5");
  put_named("b", {{1, 1}});
  EXPECT_TRUE(rows.refresh(false)) << "an entry added changes the folder";
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace qzr::testing
