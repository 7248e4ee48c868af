// Any bytes as an image task's bitmap file: the reader never reads outside them, and what it
// gives is an image of 1 to 512 pixels a side with a pixel for each place and at least one that
// is not transparent. An image the program writes from it (its transparent pixels made black)
// reads back as that image.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "check.h"

#include "tasks/bmp_image.h"

using namespace qzr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the input's size, so that AddressSanitizer sees a read past its end.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto read = read_bmp(std::string_view(bytes));
  const Image* image = std::get_if<Image>(&read);
  if (!image) return 0;
  FUZZ_CHECK(image->width >= 1 && image->width <= kMaxImageSide);
  FUZZ_CHECK(image->height >= 1 && image->height <= kMaxImageSide);
  FUZZ_CHECK(image->pixels.size() == static_cast<size_t>(image->width) * image->height);
  bool opaque = false;
  Image solid = *image;
  for (uint32_t& p : solid.pixels) {
    FUZZ_CHECK(p == kTransparent || p <= 0xFFFFFF);
    opaque = opaque || p != kTransparent;
    if (p == kTransparent) p = 0;
  }
  FUZZ_CHECK(opaque);
  const auto again = read_bmp(write_bmp(solid));
  FUZZ_CHECK(std::holds_alternative<Image>(again) && std::get<Image>(again) == solid);
  return 0;
}
