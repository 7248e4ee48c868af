#pragma once
// The images that image tasks wait for, as files: uncompressed Windows bitmaps of 24 or 32 bits a
// pixel, bottom-up or top-down, with the 40-byte header or the 108- and 124-byte ones that carry
// colour masks and an alpha mask, and 32-bit BI_BITFIELDS. The reader refuses anything else and
// anything that does not hold together; it never reads outside the bytes it is given. The
// program writes 24 bits a pixel, bottom-up, with the 40-byte header. Described in
// docs/formats/btask.md.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qzr {

inline constexpr int32_t kMaxImageSide = 512;
// An image pixel that matches any screen pixel (alpha 0 where the file has an alpha mask). A
// screen pixel never has the top byte set this way but off the monitors (0xFFFFFFFF).
inline constexpr uint32_t kTransparent = 0xFF000000;

// Row by row from the top-left corner, each pixel 0x00BBGGRR as the screen's copies give them,
// or kTransparent.
struct Image {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
  bool operator==(const Image&) const = default;
};

// Why a file is no image the tasks can use.
enum class BmpProblem {
  kNotBmp,        // no "BM", or a header size the reader does not know
  kTruncated,     // the file ends inside its headers, its masks or its pixels
  kCompressed,    // a compression other than none (and BI_BITFIELDS at 32 bits)
  kDepth,         // not 24 or 32 bits a pixel, or not one plane
  kSize,          // a width or height of 0, below 0 (the width), or above kMaxImageSide
  kOffset,        // the pixels said to begin inside the headers or beyond the file's end
  kMasks,         // a colour mask of no bits, or of bits not side by side
  kNoOpaquePixel  // every pixel has alpha 0
};

std::variant<Image, BmpProblem> read_bmp(std::string_view bytes);

// The file of an image none of whose pixels is transparent.
std::string write_bmp(const Image& image);

}  // namespace qzr
