// The small conversions of typed and stored text: integers, key names, colour texts and the
// check of a script's name.
#include <cstdint>
#include <cstdlib>

#include "check.h"
#include <string>

#include "core/errors.h"
#include "core/int_conv.h"
#include "hotkeys/key_names.h"
#include "script/script_library.h"
#include "tasks/colour.h"

using namespace qzr;

namespace {

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  // Integers: a value found prints and reads back as itself; the throwing form agrees.
  std::optional<int32_t> value = try_str_to_int(text);
  if (value) FUZZ_CHECK(try_str_to_int(std::to_string(*value)) == value);
  try {
    int32_t thrown = str_to_int(text);
    FUZZ_CHECK(value && thrown == *value);
  } catch (const std::exception&) {
    FUZZ_CHECK(!value);
  }

  key_to_vk(text);
  is_int(text);

  // A name the check accepts can never leave the script folder or name a device.
  if (!script_name_problem(text)) {
    FUZZ_CHECK(text.find_first_of("\\/:") == std::string::npos);
    FUZZ_CHECK(text != "." && text != ".." && !text.empty());
  }

  // Colour texts: at least six upper-case hexadecimal digits that read back as the colour.
  uint32_t colour = 0;
  for (size_t i = 0; i < size && i < 4; ++i) colour = (colour << 8) | data[i];
  const std::string shown = colour_text(colour);
  FUZZ_CHECK(shown.size() >= 6 && shown.find_first_not_of("0123456789ABCDEF") == std::string::npos);
  FUZZ_CHECK(std::stoul(shown, nullptr, 16) == colour);
  return 0;
}
