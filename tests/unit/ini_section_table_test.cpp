// The table of a long file's sections: runs of numbered sections and the hash table for the other
// names must find exactly the first section of each name, and the starts must survive groups
// that span more than 16 bits can hold and truncations anywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "ini/section_table.h"
#include "ini_fixture.h"

namespace qzr::testing {
namespace {

// The names of sections 1, 2, ... as pieces: a stretch of numbers or single names.
struct Names {
  std::vector<std::string> list;
  Names& numbers(uint64_t from, uint64_t to) {  // from..to-1
    for (uint64_t n = from; n < to; ++n) list.push_back(std::to_string(n));
    return *this;
  }
  Names& name(const std::string& n) {
    list.push_back(n);
    return *this;
  }
};

struct Probe {
  const char* name;
  uint32_t first;  // ordinal of the first section of that name; 0 none
};

// Fills a table with `names` (section i starting at 100 * i) and the callbacks a caller gives it.
struct Filled {
  std::vector<std::string> names;
  ini::SectionTable table;
  explicit Filled(std::vector<std::string> n) : names(std::move(n)) {
    for (size_t i = 0; i < names.size(); ++i) table.add(100 * i, names[i], is(names[i]));
  }
  ini::SectionTable::IsNamed is(const std::string& name) const {
    return [this, name](uint32_t o) { return names.at(o - 1) == name; };
  }
  uint32_t find(const std::string& name) const { return table.find(name, is(name)); }
};

TEST(SectionTable, FindsTheFirstSectionOfEachNameInEveryShapeOfScript) {
  struct Case {
    const char* what;
    Names names;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {"in order", Names().numbers(0, 200).name("all"), {{"0", 1}, {"150", 151}, {"199", 200}, {"200", 0}, {"all", 201}}},
      {"a gap", Names().numbers(0, 100).numbers(150, 300), {{"99", 100}, {"100", 0}, {"120", 0}, {"150", 101}, {"299", 250}}},
      {"out of order", Names().numbers(100, 200).numbers(0, 100), {{"0", 101}, {"99", 200}, {"100", 1}, {"199", 100}}},
      {"a stretch again",
       Names().numbers(0, 100).numbers(50, 150),
       {{"49", 50}, {"50", 51}, {"99", 100}, {"100", 151}, {"149", 200}, {"150", 0}}},
      {"a stretch reaching a number met before",
       Names().name("5").numbers(0, 10).numbers(100, 120).numbers(90, 130),
       {{"5", 1}, {"4", 6}, {"6", 8}, {"9", 11}, {"100", 12}, {"95", 37}, {"120", 62}, {"129", 71}}},
      {"one duplicate in a stretch",
       Names().numbers(0, 50).name("20").numbers(50, 100),
       {{"20", 21}, {"49", 50}, {"50", 52}, {"99", 101}}},
      {"a name that is no number in the middle",
       Names().numbers(0, 50).name("all").numbers(50, 100).name("ALL"),
       {{"all", 51}, {"ALL", 102}, {"49", 50}, {"50", 52}, {"99", 101}}},
      {"leading zeros are another name",
       Names().numbers(0, 20).name("007").name("07").numbers(20, 40).name("7"),
       {{"7", 8}, {"007", 21}, {"07", 22}, {"20", 23}, {"0007", 0}}},
      {"leading zeros first", Names().name("007").numbers(0, 30), {{"007", 1}, {"7", 9}, {"0", 2}}},
      {"signs and blanks are not numbers",
       Names().name("+1").name("-1").name(" 1").numbers(0, 20),
       {{"+1", 1}, {"-1", 2}, {" 1", 3}, {"1", 5}}},
      {"descending", Names().name("5").name("4").name("3").name("2").name("1").name("0").name("3"),
       {{"5", 1}, {"3", 3}, {"0", 6}, {"6", 0}}},
      {"short stretches between others",
       Names().numbers(0, 3).name("a").numbers(3, 6).name("b").numbers(0, 9).numbers(100, 120),
       {{"2", 3}, {"3", 5}, {"5", 7}, {"6", 15}, {"8", 17}, {"0", 1}, {"b", 8}, {"100", 18}, {"119", 37}}},
      {"the largest numbers",
       Names().numbers(4294967290ull, 4294967296ull).name("4294967296").numbers(0, 10),
       {{"4294967295", 6}, {"4294967296", 7}, {"4294967290", 1}, {"9", 17}, {"4294967297", 0}}},
      {"an empty name", Names().name("").numbers(0, 10).name(""), {{"", 1}, {"0", 2}}},
  };
  for (const Case& c : cases) {
    const Filled filled(c.names.list);
    EXPECT_EQ(filled.table.count(), c.names.list.size()) << c.what;
    for (const Probe& p : c.probes) EXPECT_EQ(filled.find(p.name), p.first) << c.what << ": [" << p.name << "]";
    for (uint32_t o = 1; o <= filled.table.count(); ++o) ASSERT_EQ(filled.table.start(o), 100u * (o - 1)) << c.what;
  }
}

// Random tables against a plain list of their sections: shapes a script takes (stretches,
// gaps, going back, duplicates), other names, starts that jump beyond 16 and 32 bits, and
// truncations as a rewrite at the end makes them (and some deep ones).
TEST(SectionTable, AgreesWithAListOfItsSections) {
  std::mt19937_64 random(20240611);
  auto pick = [&](uint64_t n) { return random() % n; };
  for (int round = 0; round < 30; ++round) {
    ini::SectionTable table;
    std::vector<std::string> names;
    std::vector<uint64_t> starts;
    uint64_t next_number = 0, at = 0;
    auto is = [&](const std::string& name) {
      return [&names, name](uint32_t o) { return names.at(o - 1) == name; };
    };
    auto next_name = [&]() -> std::string {
      const uint64_t what = pick(100);
      if (what < 80) return std::to_string(next_number++);
      if (what < 85) return std::to_string(next_number = pick(3000));  // a gap or a step back
      if (what < 88) return names.empty() ? "0" : names[pick(names.size())];  // a duplicate
      if (what < 92) return "0" + std::to_string(pick(300));  // leading zero
      if (what < 96) return std::string(1, static_cast<char>('a' + pick(5))) + std::to_string(pick(3));
      if (what < 98) return std::to_string(4294967290ull + pick(10));  // both sides of 32 bits
      return "";
    };
    for (int step = 0; step < 600; ++step) {
      if (pick(40) == 0 && !names.empty()) {
        const uint32_t cut = static_cast<uint32_t>(pick(8) == 0 ? pick(names.size() + 1) : names.size() + 1 - pick(4));
        const std::vector<std::string> before = names;
        table.truncate(cut, [&](uint32_t o) { return before.at(o - 1); });
        const size_t keep = cut == 0 ? 0 : std::min<size_t>(cut - 1, names.size());
        names.resize(keep);
        starts.resize(keep);
        at = starts.empty() ? 0 : starts.back();
      } else {
        const uint64_t jump = pick(50);
        at += jump == 0 ? (uint64_t{1} << 32) + pick(1000) : jump < 4 ? 60000 + pick(20000) : 1 + pick(300);
        names.push_back(next_name());
        starts.push_back(at);
        table.add(at, names.back(), [&](uint32_t o) { return names.at(o - 1) == names.back(); });
      }
      ASSERT_EQ(table.count(), names.size()) << round << " " << step;
      if (step % 50 != 49) continue;
      for (uint32_t o = 1; o <= table.count(); ++o) ASSERT_EQ(table.start(o), starts[o - 1]) << round << " " << step;
      std::vector<std::string> probes = names;
      for (const char* other : {"x", "3001", "4294967300", "00", "a9"}) probes.push_back(other);
      for (const std::string& name : probes) {
        const auto first = std::find(names.begin(), names.end(), name);
        const uint32_t want = first == names.end() ? 0 : static_cast<uint32_t>(first - names.begin() + 1);
        ASSERT_EQ(table.find(name, is(name)), want) << round << " " << step << " [" << name << "]";
      }
    }
  }
}

// The same names through the engine: a long file read section by section must answer as the
// whole file does, with names folded and trimmed as the profile functions fold them.
class IniSectionNames : public IniTest {
 protected:
  std::unique_ptr<IniFile> open_long() {
    return std::make_unique<IniFile>(files_, codec_, dir_.file("a.ini"), IniFile::Writes::ScratchTail, 16);
  }
};

TEST_F(IniSectionNames, ScriptsOfEveryShapeReadAsTheWholeFile) {
  auto frames = [](int from, int to, const std::string& tag) {
    std::string text;
    for (int i = from; i < to; ++i) {
      const std::string n = std::to_string(i);
      text.append("[").append(n).append("]\r\nx=").append(tag).append(n).append("\r\n");
    }
    return text;
  };
  struct Case {
    const char* what;
    std::string content;
    std::vector<std::pair<const char*, const char*>> reads;  // section, x it reads
  };
  const std::string wide(70000, 'w');  // a frame longer than 16 bits of offset
  const Case cases[] = {
      {"a gap and a step back",
       frames(0, 100, "a") + frames(200, 300, "b") + frames(50, 150, "c"),
       {{"50", "a50"}, {"120", "c120"}, {"200", "b200"}, {"150", ""}}},
      {"names that differ in case and blanks",
       frames(0, 70, "a") + "[All]\r\nx=first\r\n" + frames(70, 140, "b") + "[ALL]\r\nx=second\r\n[ 7 ]\r\nx=blank\r\n",
       {{"all", "first"}, {"aLL", "first"}, {"7", "a7"}, {" 7", "a7"}, {"139", "b139"}}},
      {"leading zeros", "[007]\r\nx=zeros\r\n" + frames(0, 100, "a") + "[07]\r\nx=one\r\n",
       {{"007", "zeros"}, {"7", "a7"}, {"07", "one"}, {"0007", ""}}},
      {"a frame beyond 64 KB",
       frames(0, 30, "a") + "[30]\r\nev=" + wide + "\r\nx=a30\r\n" + frames(31, 200, "a"),
       {{"29", "a29"}, {"30", "a30"}, {"31", "a31"}, {"199", "a199"}}},
  };
  for (const Case& c : cases) {
    put(c.content + "[all]\r\nvalue=1\r\n");
    auto whole = open();
    auto ini = open_long();
    for (const auto& [section, x] : c.reads) {
      EXPECT_EQ(ini->read_string(section, "x", ""), x) << c.what << " [" << section << "]";
      EXPECT_EQ(whole->read_string(section, "x", ""), x) << c.what << " [" << section << "]";
    }
    // Every section of the file, and the frames the recorder appends after it.
    for (int i = 0; i < 310; ++i) {
      const std::string s = std::to_string(i);
      ASSERT_EQ(ini->read_string(s, "x", "<d>"), whole->read_string(s, "x", "<d>")) << c.what << " [" << s << "]";
    }
    for (int i = 300; i < 310; ++i) ini->write_strings(std::to_string(i), {{"x", "r" + std::to_string(i)}});
    auto fresh = open();
    for (int i = 0; i < 310; ++i) {
      const std::string s = std::to_string(i);
      ASSERT_EQ(ini->read_string(s, "x", "<d>"), fresh->read_string(s, "x", "<d>")) << c.what << " [" << s << "]";
    }
  }
}

}  // namespace
}  // namespace qzr::testing
