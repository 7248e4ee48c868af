// jb_chain.ini: the chains read back as written, in every encoding the files come in, with
// counts held to their range and a garbage file read as no chains and left alone.
#include <gtest/gtest.h>

#include "ini_fixture.h"
#include "library/chain_format.h"

namespace qzr::testing {
namespace {

// Each read() goes to the file again, so a comparison after a write tests the file and nothing
// kept in memory.
class ChainFormat : public IniTest {
 protected:
  std::string path() { return dir_.file("jb_chain.ini"); }
  std::vector<Chain> read() { return read_chains(files_, codec_, path()); }
};

// A step is written as number=count|name, numbered from 1 in each chain. 登录 stands twice and stays
// two steps, an empty chain is a bare section header, and "x=y" survives because the key ends at
// the first equals sign. A new file is written in code page 936.
TEST_F(ChainFormat, ChainsReadBackAsWrittenWithAScriptAnyNumberOfTimes) {
  std::vector<Chain> chains = {{"上班", {{"登录", 1}, {"工作", 9999}, {"登录", 2}}}, {"empty", {}}, {"b", {{"x=y", 3}}}};
  ASSERT_TRUE(write_chains(files_, codec_, path(), chains));
  EXPECT_EQ(read(), chains);
  EXPECT_EQ(codec_.from_cp936(get("jb_chain.ini")),
            "[上班]\r\n1=1|登录\r\n2=9999|工作\r\n3=2|登录\r\n[empty]\r\n[b]\r\n1=3|x=y\r\n");
}

TEST_F(ChainFormat, CountsOutsideTheRangeReadAsItsEnds) {
  // Counts are held to 1..9999: 0 and -5 become 1, 10000 becomes 9999, a text or nothing becomes
  // 1, and 0x10 is read as 16. Keys 7 and 8, without a bar or without a name, are passed over, yet
  // the reading goes on to key 9.
  put("[c]\r\n1=0|a\r\n2=10000|b\r\n3=-5|c\r\n4=lots|d\r\n5=|e\r\n6=0x10|f\r\n7=no bar\r\n8=2|\r\n9=7|g\r\n", "jb_chain.ini");
  const std::vector<ChainStep> expected = {{"a", 1}, {"b", 9999}, {"c", 1}, {"d", 1}, {"e", 1}, {"f", 16}, {"g", 7}};
  ASSERT_EQ(read().size(), 1u);
  EXPECT_EQ(read()[0].steps, expected);
}

TEST_F(ChainFormat, StepsEndAtTheFirstMissingKeyAndManyAreRead) {
  std::string text = "[long]\r\n";
  for (int i = 1; i <= 100; ++i) text += std::to_string(i) + "=1|s" + std::to_string(i) + "\r\n";
  // Key 101 is missing, so key 102 is never reached.
  put(text + "102=1|after a gap\r\n[Long]\r\n1=1|duplicate\r\n", "jb_chain.ini");
  const std::vector<Chain> chains = read();
  ASSERT_EQ(chains.size(), 1u) << "a name again, in other letters, is the same chain";
  ASSERT_EQ(chains[0].steps.size(), 100u);
  EXPECT_EQ(chains[0].steps[99].name, "s100");
}

TEST_F(ChainFormat, GarbageOrNoFileGivesNoChainsAndIsLeftUntouched) {
  EXPECT_TRUE(read().empty());
  EXPECT_FALSE(files_.exists(path()));
  // The length is given because the text begins with a zero byte, where a plain C string would
  // already end.
  const std::string garbage("\x00\xff\xfe garbage\x01\r\n\xd0\xd0", 17);
  put(garbage, "jb_chain.ini");
  EXPECT_TRUE(read().empty());
  EXPECT_EQ(get("jb_chain.ini"), garbage);
}

TEST_F(ChainFormat, AUtf8FileStaysUtf8AndACodePage936FileRefusesWhatItCannotHold) {
  // The byte order mark keeps the file in UTF-8, which can hold the emoji. Writing replaces the
  // whole list, so [old] is gone.
  put("\xEF\xBB\xBF[old]\r\n", "jb_chain.ini");
  const std::vector<Chain> chains = {{"新", {{"\xF0\x9F\x98\x80", 2}}}};
  ASSERT_TRUE(write_chains(files_, codec_, path(), chains));
  EXPECT_EQ(get("jb_chain.ini"), "\xEF\xBB\xBF[新]\r\n1=2|\xF0\x9F\x98\x80\r\n");
  EXPECT_EQ(read(), chains);

  // Starts again with a file without the mark. The emoji has no place in code page 936, so the
  // write throws and must leave the old content whole.
  files_.remove(path());
  put("[old]\r\n", "jb_chain.ini");
  EXPECT_ANY_THROW(write_chains(files_, codec_, path(), chains));
  EXPECT_EQ(get("jb_chain.ini"), "[old]\r\n");
}

// A closing bracket would end the section header early, and a character outside code page 936
// could not be stored; both get the same message.
TEST_F(ChainFormat, ChainNamesFollowTheScriptRuleAndWhatASectionHolds) {
  EXPECT_EQ(chain_name_problem(codec_, "上班"), std::nullopt);
  EXPECT_EQ(chain_name_problem(codec_, " a"), "文件名不能以空格开头!");
  EXPECT_EQ(chain_name_problem(codec_, "a]b"), "该名称无法写入任务或连续播放文件!");
  EXPECT_EQ(chain_name_problem(codec_, "\xF0\x9F\x98\x80"), "该名称无法写入任务或连续播放文件!");
}

}  // namespace
}  // namespace qzr::testing
