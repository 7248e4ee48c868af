// The index's change of the end of a file against a parse from scratch, where the change meets
// the lines before it.
#include "ini/parsed_file.h"

#include <gtest/gtest.h>

namespace qzr::ini {
namespace {

struct Shape {
  size_t header_begin, end, insert_at, key_count;
  bool operator==(const Shape&) const = default;
};

std::vector<Shape> shape(const ParsedFile& p) {
  std::vector<Shape> out;
  for (const Section& s : p.sections()) out.push_back({s.header_begin, s.end, s.insert_at, s.key_count});
  return out;
}

TEST(ParsedFile, ChangedEndAgreesWithAFreshParse) {
  struct Case {
    const char* what;
    std::string before;
    size_t at;
    std::string tail;
  };
  std::string many = "[big]\r\n";
  for (int i = 0; i < 12; ++i) many += "k" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
  const Case cases[] = {
      // A section line that follows a line ended by CR alone, replaced by a LF and more.
      {"a LF joins the CR before it", "[s]\r\na=1\r[t]\r\n", 9, "\n[u]\r\n"},
      {"a key joins the CR before it", "[s]\r\na=1\r[t]\r\n", 9, "\nb=2\r\n"},
      {"a section line that goes", many + "[t]\r\nx=1\r\n", many.size(), "k12=12\r\nx=2\r\n"},
  };
  for (const Case& c : cases) {
    ParsedFile changed;
    changed.parse(c.before);
    for (const Section& s : changed.sections()) changed.find_key(s, "k1");  // key tables made
    changed.replace_tail(c.at, c.tail);
    ParsedFile fresh;
    fresh.parse(c.before.substr(0, c.at) + c.tail);
    EXPECT_EQ(shape(changed), shape(fresh)) << c.what;
    for (size_t i = 1; i < fresh.sections().size(); ++i) {  // [0]: the lines before any section
      const Section& s = fresh.sections()[i];
      const Section* found = changed.find_section(s.folded);
      ASSERT_NE(found, nullptr) << c.what;
      for (const char* key : {"a", "b", "x", "k12"})
        EXPECT_EQ(changed.find_key(*found, key) != nullptr, fresh.find_key(s, key) != nullptr)
            << c.what << ": " << key;
    }
  }
}

}  // namespace
}  // namespace qzr::ini
