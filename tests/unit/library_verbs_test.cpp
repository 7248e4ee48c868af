// Renaming, copying and deleting scripts from the library: the tasks and chains that name the
// script follow, and so does the current script.
#include <gtest/gtest.h>

#include <filesystem>

#include "library/chains.h"
#include "library/script_verbs.h"
#include "platform/headless/posix_files.h"
#include "script_fixture.h"

namespace qzr::testing {
namespace {

class LibraryVerbs : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    put_named("登录", {{1, 1}});
    put_named("work", {{2, 2}, {3, 3}});
    // A task of every kind of key: the four the task window writes, later ones, one by hand.
    put_ini("btask.ini",
            "[first]\r\nx=1\r\n[登录]\r\nx=5\r\ny=6\r\nc=0000FF\r\nt=1\r\nv=3\r\nw=10\r\nh=10\r\nn=1\r\nmine=a\r\n"
            "[last]\r\nx=2\r\n[登录]\r\nx=7\r\n");
    start();
    chains = std::make_unique<Chains>(platform(), folder.file("jb_chain.ini"),
                                      std::vector<Chain>{{"day", {{"登录", 2}, {"work", 3}, {"登录", 1}}},
                                                         {"other", {{"work", 1}}}});
  }
  ScriptVerbs& verbs() {
    if (!verbs_)
      verbs_ = std::make_unique<ScriptVerbs>(platform(), window().state, window().tasks(), *chains,
                                             window().current_script(), status);
    return *verbs_;
  }
  std::string tasks() { return platform().codec().from_cp936(folder.get("btask.ini")); }
  std::vector<Chain> chains_on_disk() {
    return read_chains(platform().files(), platform().codec(), folder.file("jb_chain.ini"));
  }

  struct Status final : ScriptStatusView {
    std::vector<std::string> names;
    std::vector<int32_t> counts;
    void show_script_name(const std::string& name) override { names.push_back(name); }
    void show_frame_count(int32_t frames) override { counts.push_back(frames); }
  } status;
  std::unique_ptr<Chains> chains;
  std::unique_ptr<ScriptVerbs> verbs_;
};

TEST_F(LibraryVerbs, RenameMovesTheFileAndTasksChainsAndTheCurrentScriptFollow) {
  const std::string bytes = folder.get("jb_rec/登录.ini");
  set_current_script("登录");
  EXPECT_EQ(verbs().rename("登录", "sign in"), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(folder.native("jb_rec/登录.ini")));
  EXPECT_EQ(folder.get("jb_rec/sign in.ini"), bytes);
  // Every section of the name, in its place, with all its keys.
  EXPECT_EQ(tasks(),
            "[first]\r\nx=1\r\n[sign in]\r\nx=5\r\ny=6\r\nc=0000FF\r\nt=1\r\nv=3\r\nw=10\r\nh=10\r\nn=1\r\nmine=a\r\n"
            "[last]\r\nx=2\r\n[sign in]\r\nx=7\r\n");
  const std::vector<Chain> expected = {{"day", {{"sign in", 2}, {"work", 3}, {"sign in", 1}}}, {"other", {{"work", 1}}}};
  EXPECT_EQ(chains->all(), expected);
  EXPECT_EQ(chains_on_disk(), expected);
  EXPECT_EQ(window().current_script().name(), "sign in");
  EXPECT_EQ(status.names, std::vector<std::string>{"sign in"});
}

TEST_F(LibraryVerbs, RenameIsRefusedWithoutChangingAnything) {
  const std::string before = folder.get("btask.ini");
  const std::pair<const char*, const char*> cases[] = {
      {"work", "已有同名的脚本!"},
      {"WORK", "已有同名的脚本!"},
      {"a:b", "文件名不能包含 \\ / : * ? \" < > | 等字符!"},
      {"  ", "文件名不能为空!"},
      // Tasks name it, and a task section cannot hold these.
      {"x]y", "该名称无法写入任务或连续播放文件!"},
      {"\xF0\x9F\x98\x80", "该名称无法写入任务或连续播放文件!"},
  };
  // All checks come before the first change: after six refusals the script, the task file and the
  // chain file are as they were. A "]" would end a section header early, and the emoji has no code
  // in page 936.
  for (const auto& [to, message] : cases) EXPECT_EQ(verbs().rename("登录", to), message) << to;
  EXPECT_TRUE(std::filesystem::exists(folder.native("jb_rec/登录.ini")));
  EXPECT_EQ(folder.get("btask.ini"), before);
  EXPECT_FALSE(std::filesystem::exists(folder.native("jb_chain.ini")));
}

TEST_F(LibraryVerbs, AScriptNoTaskNamesMayTakeAnyFileName) {
  put_named("lone", {{1, 1}});
  // The same "x]y" that was refused for "登录" is allowed here, since neither a task nor a chain has
  // to hold the name.
  EXPECT_EQ(verbs().rename("lone", "x]y"), std::nullopt);
  EXPECT_TRUE(std::filesystem::exists(folder.native("jb_rec/x]y.ini")));
}

TEST_F(LibraryVerbs, CopyKeepsTheOriginalAndAsksBeforeReplacing) {
  EXPECT_EQ(verbs().copy("work", "work 2", false), std::nullopt);
  EXPECT_EQ(folder.get("jb_rec/work 2.ini"), folder.get("jb_rec/work.ini"));
  // The third argument permits replacing. Without it a taken name is refused and the target keeps
  // its old content; with it the target gets the source's bytes.
  EXPECT_EQ(verbs().copy("work", "登录", false), "已有同名的脚本!");
  EXPECT_NE(folder.get("jb_rec/登录.ini"), folder.get("jb_rec/work.ini"));
  EXPECT_EQ(verbs().copy("work", "登录", true), std::nullopt);
  EXPECT_EQ(folder.get("jb_rec/登录.ini"), folder.get("jb_rec/work.ini"));
  // "Work" and "work" are the same file, so this is refused even with replacing permitted: the
  // script would be copied onto itself.
  EXPECT_EQ(verbs().copy("work", "Work", true), "已有同名的脚本!");
  EXPECT_EQ(tasks().find("work"), std::string::npos) << "a copy makes no task";
}

TEST_F(LibraryVerbs, DeleteQuestionNamesTheTasksAndChains) {
  // "登录" has two task sections and two steps in "day", yet each is named once. A line of the
  // question appears only when it has something to name, so "lone" gets the bare question.
  EXPECT_EQ(verbs().delete_question("登录"),
            "确定要删除脚本“登录”吗？\r\n使用它的任务将一并删除：登录\r\n它将从这些连续播放中移除：day");
  EXPECT_EQ(verbs().delete_question("work"), "确定要删除脚本“work”吗？\r\n它将从这些连续播放中移除：day、other");
  put_named("lone", {{1, 1}});
  EXPECT_EQ(verbs().delete_question("lone"), "确定要删除脚本“lone”吗？");
}

TEST_F(LibraryVerbs, DeleteRemovesItsTasksItsStepsAndHandsTheCurrentToTheScratch) {
  put_scratch({{4, 4}, {5, 5}, {6, 6}});
  set_current_script("登录");
  EXPECT_EQ(verbs().remove("登录"), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(folder.native("jb_rec/登录.ini")));
  EXPECT_EQ(platform().shell_record().recycled_, std::vector<std::string>{window().state.app_path + "jb_rec\\登录.ini"});
  EXPECT_EQ(tasks(), "[first]\r\nx=1\r\n[last]\r\nx=2\r\n");
  const std::vector<Chain> expected = {{"day", {{"work", 3}}}, {"other", {{"work", 1}}}};
  EXPECT_EQ(chains->all(), expected);
  EXPECT_EQ(chains_on_disk(), expected);
  EXPECT_EQ(window().current_script().name(), "");
  EXPECT_EQ(status.names, std::vector<std::string>{"jb_rec"});
  EXPECT_EQ(status.counts, std::vector<int32_t>{3});
}

TEST_F(LibraryVerbs, DeletingAnotherScriptLeavesTheCurrentOne) {
  set_current_script("work");
  EXPECT_EQ(verbs().remove("登录"), std::nullopt);
  EXPECT_EQ(window().current_script().name(), "work");
  EXPECT_TRUE(status.names.empty());
}

// The files as they are, but the chain file cannot be replaced.
class ChainFileRefused final : public headless::PosixFileSystem {
 public:
  bool replace(const std::string& path, const std::string& bytes) override {
    if (path.ends_with("jb_chain.ini")) return false;
    return PosixFileSystem::replace(path, bytes);
  }
};

TEST_F(LibraryVerbs, ARenameOrDeleteWhoseChainFileIsNotWrittenSaysSoAndStands) {
  put_named("lone", {{1, 1}});
  ChainFileRefused refused;
  platform().use_files(&refused);
  struct Restore {
    headless::HeadlessPlatform& platform;
    ~Restore() { platform.use_files(nullptr); }
  } restore{platform()};
  // No step names it: nothing to write, nothing to say.
  EXPECT_EQ(verbs().rename("lone", "alone"), std::nullopt);
  EXPECT_EQ(box_count(), 0u);
  EXPECT_EQ(verbs().rename("登录", "sign in"), std::nullopt);
  EXPECT_TRUE(std::filesystem::exists(folder.native("jb_rec/sign in.ini")));
  ASSERT_EQ(box_count(), 1u);
  EXPECT_EQ(last_box().text, "无法写入播放列表文件 jb_chain.ini!");
  EXPECT_EQ(verbs().remove("work"), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(folder.native("jb_rec/work.ini")));
  ASSERT_EQ(box_count(), 2u);
  EXPECT_EQ(last_box().text, "无法写入播放列表文件 jb_chain.ini!");
  // The chains hold the change; the file was never written.
  EXPECT_EQ(chains->all(), (std::vector<Chain>{{"day", {{"sign in", 2}, {"sign in", 1}}}, {"other", {}}}));
  EXPECT_FALSE(std::filesystem::exists(folder.native("jb_chain.ini")));
}

TEST_F(LibraryVerbs, AnImageTasksImageIsRenamedWithItsScriptAndDeletedWithIt) {
  put_ini("btask.ini", "[work]\r\nx=0\r\ny=0\r\nt=1\r\nw=99\r\nh=99\r\nimg=work.bmp\r\np=90\r\n");
  std::filesystem::create_directories(folder.native("jb_img"));
  folder.put("jb_img/work.bmp", "the image");
  // A file left under the new name by an earlier task gives way.
  folder.put("jb_img/job.bmp", "stale");
  EXPECT_EQ(verbs().rename("work", "job"), std::nullopt);
  EXPECT_EQ(tasks(), "[job]\r\nx=0\r\ny=0\r\nt=1\r\nw=99\r\nh=99\r\nimg=job.bmp\r\np=90\r\n");
  EXPECT_FALSE(std::filesystem::exists(folder.native("jb_img/work.bmp")));
  EXPECT_EQ(folder.get("jb_img/job.bmp"), "the image");
  EXPECT_EQ(verbs().remove("job"), std::nullopt);
  EXPECT_EQ(tasks(), "");
  EXPECT_FALSE(std::filesystem::exists(folder.native("jb_img/job.bmp")));
}

}  // namespace
}  // namespace qzr::testing
