// Every engine operation on any file bytes, in both write modes: no crash, and after every
// change the object that made it agrees with a fresh object that parses the file anew, a
// written value reads back, and keys written together leave what key-by-key writes leave.
#include <cstdint>
#include <cstdlib>

#include "check.h"

#include "core/errors.h"
#include "ini/ini_file.h"
#include "memory_files.h"
#include "platform/headless/iconv_codec.h"

using namespace qzr;

namespace {

// Names and values from a small alphabet, so that operations meet each other's names, plus now
// and then any bytes.
std::string word(fuzz::Input& in) {
  static const char* const kWords[] = {"s", "S", " s ", "a", "A", "x", "y", "kp", "all", "value",
                                       "中文", "键", "😀", "", "[", "]", "=", ";", "\"q\"", "0x1F",
                                       "-5", "2147483648", "\t", "a b", "é"};
  uint8_t pick = in.byte();
  if (pick < 200) return kWords[pick % (sizeof kWords / sizeof *kWords)];
  return in.text(12);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  static headless::IconvCodec codec;
  fuzz::MemoryFiles files;
  const std::string path = "C:\\qzr\\a.ini";
  const uint8_t header = in.byte();
  const auto writes = header & 1 ? IniFile::Writes::ScratchTail : IniFile::Writes::Atomic;
  std::string initial = in.text(255);
  if (header & 2) initial += in.text(255);
  if (!(header & 4)) files.files[path] = initial;

  // Now and then every file counts as long, so that the path that does not hold the file's text
  // meets the fresh objects, which hold it whole.
  const size_t kept_whole = header & 8 ? 0 : IniFile::kKeptWholeUpTo;
  IniFile ini(files, codec, path, writes, kept_whole);
  for (int step = 0; step < 24 && !in.empty(); ++step) {
    const uint8_t op = in.byte() % 7;
    const std::string section = word(in), key = word(in), value = word(in);
    try {
      switch (op) {
        case 0:
          ini.read_string(section, key, value);
          break;
        case 1:
          ini.read_integer(section, key, -7);
          break;
        case 2:
        case 3: {
          ini.write_string(section, key, value);
          // The value as a read gives it: trimmed, one pair of quotes gone, cut to 2047 bytes.
          std::string again = ini.read_string(section, key, "<none>");
          IniFile fresh(files, codec, path);
          FUZZ_CHECK(fresh.read_string(section, key, "<none>") == again);
          break;
        }
        case 4:
          ini.erase_section(section);
          break;
        case 5:
          ini.read_section_names();
          break;
        case 6: {
          // Keys of several sections at once: the bytes that key-by-key writes leave, in at most
          // one write.
          std::vector<IniFile::Entry> entries{{section, key, value}};
          for (int more = in.byte() % 4; more > 0; --more) entries.push_back({word(in), word(in), word(in)});
          fuzz::MemoryFiles model;
          if (auto bytes = files.read(path)) model.files[path] = *bytes;
          const uint64_t writes_before = files.writes;
          ini.write_entries(entries);  // a text that cannot be held throws before any write
          FUZZ_CHECK(files.writes - writes_before <= 1);
          IniFile key_by_key(model, codec, path);
          for (const IniFile::Entry& e : entries) key_by_key.write_string(e.section, e.key, e.value);
          FUZZ_CHECK(model.read(path) == files.read(path));
          break;
        }
      }
    } catch (const AppError&) {
      // Text that code page 936 cannot hold, refused with a message.
    }
    IniFile fresh(files, codec, path);
    FUZZ_CHECK(fresh.read_section_names() == ini.read_section_names());
  }
  return 0;
}
