// A script of any bytes read as the player reads it: the frame count, then each frame's
// position and button event, with the count as the file says (up to a bound here).
#include <cstdint>
#include <cstdlib>

#include "check.h"

#include "ini/ini_file.h"
#include "memory_files.h"
#include "platform/headless/iconv_codec.h"
#include "script/player.h"
#include "script/script_paths.h"

using namespace qzr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static headless::IconvCodec codec;
  fuzz::MemoryFiles files;
  const std::string path = "C:\\qzr\\jb_rec\\a.ini";
  files.files[path] = std::string(reinterpret_cast<const char*>(data), size);
  IniFile script(files, codec, path);
  const int32_t frames = script.read_integer(kAllSection, kFrameCountKey, 0);
  for (int32_t i = 0; i < frames && i < 4096; ++i) {
    const std::string section = std::to_string(i);
    script.read_integer(section, "x", 0);
    script.read_integer(section, "y", 0);
    ButtonSequence events = buttons_for_event(script.read_string(section, "kp", "0"));
    FUZZ_CHECK(events.count >= 0 && events.count <= 4);
  }
  return 0;
}
