#include "tasks/bmp_image.h"

#include <bit>

namespace qzr {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeader = 40, kV4Header = 108, kV5Header = 124;
constexpr uint32_t kBiRgb = 0, kBiBitfields = 3;

uint32_t u32(std::string_view b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t u16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

// One channel's mask: where its bits start and how many there are.
struct Mask {
  uint32_t bits = 0;
  int shift = 0, width = 0;
  // The channel of a pixel on the scale 0 to 255.
  uint32_t take(uint32_t pixel) const {
    const uint32_t value = (pixel & bits) >> shift;
    if (width >= 8) return value >> (width - 8);
    return value * 255 / ((1u << width) - 1);
  }
};

// Nothing for a mask of no bits or of bits with a gap between them.
bool make_mask(uint32_t bits, Mask& mask) {
  if (bits == 0) return false;
  const int shift = std::countr_zero(bits);
  const uint32_t run = bits >> shift;
  if ((run & (run + 1)) != 0) return false;
  mask = {bits, shift, std::popcount(bits)};
  return true;
}

void put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8 & 0xFF);
}
void put32(std::string& s, uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

}  // namespace

std::variant<Image, BmpProblem> read_bmp(std::string_view b) {
  if (b.size() < 2 || b[0] != 'B' || b[1] != 'M') return BmpProblem::kNotBmp;
  if (b.size() < kFileHeaderSize + 4) return BmpProblem::kTruncated;
  const uint32_t header = u32(b, kFileHeaderSize);
  if (header != kInfoHeader && header != kV4Header && header != kV5Header) return BmpProblem::kNotBmp;
  if (b.size() < kFileHeaderSize + header) return BmpProblem::kTruncated;
  const uint32_t offset = u32(b, 10);
  const auto width = static_cast<int32_t>(u32(b, 18));
  const auto signed_height = static_cast<int32_t>(u32(b, 22));
  const uint16_t planes = u16(b, 26), depth = u16(b, 28);
  const uint32_t compression = u32(b, 30);
  if (planes != 1 || (depth != 24 && depth != 32)) return BmpProblem::kDepth;
  if (compression != kBiRgb && !(compression == kBiBitfields && depth == 32)) return BmpProblem::kCompressed;
  // -2^31 has no positive counterpart: refused with the other sizes before it is negated.
  if (width <= 0 || width > kMaxImageSide || signed_height == 0 || signed_height < -kMaxImageSide ||
      signed_height > kMaxImageSide)
    return BmpProblem::kSize;
  const int32_t height = signed_height < 0 ? -signed_height : signed_height;

  Mask red, green, blue, alpha;
  bool has_alpha = false;
  size_t headers_end = kFileHeaderSize + header;
  if (depth == 32) {
    uint32_t r = 0x00FF0000, g = 0x0000FF00, bl = 0x000000FF, a = 0;
    if (header >= kV4Header) {
      // The newer headers carry an alpha mask; with no compression the colours are fixed and
      // the alpha the top byte unless the header names other bits.
      a = u32(b, kFileHeaderSize + 52);
      if (compression == kBiRgb && a == 0) a = 0xFF000000;
    }
    if (compression == kBiBitfields) {
      // The 40-byte header is followed by the three colour masks; the newer ones hold them.
      const size_t at = header == kInfoHeader ? headers_end : kFileHeaderSize + 40;
      if (header == kInfoHeader) headers_end += 12;
      if (b.size() < headers_end) return BmpProblem::kTruncated;
      r = u32(b, at);
      g = u32(b, at + 4);
      bl = u32(b, at + 8);
    }
    if (!make_mask(r, red) || !make_mask(g, green) || !make_mask(bl, blue)) return BmpProblem::kMasks;
    if (a != 0) {
      if (!make_mask(a, alpha)) return BmpProblem::kMasks;
      has_alpha = true;
    }
  }
  if (offset < headers_end || offset > b.size()) return BmpProblem::kOffset;
  const size_t stride = (static_cast<size_t>(width) * depth + 31) / 32 * 4;
  if (b.size() - offset < stride * static_cast<size_t>(height)) return BmpProblem::kTruncated;

  Image image{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
  bool any_opaque = false;
  for (int32_t row = 0; row < height; ++row) {
    const int32_t file_row = signed_height > 0 ? height - 1 - row : row;
    const size_t start = offset + stride * static_cast<size_t>(file_row);
    uint32_t* out = &image.pixels[static_cast<size_t>(row) * width];
    for (int32_t x = 0; x < width; ++x) {
      if (depth == 24) {
        const size_t at = start + static_cast<size_t>(x) * 3;
        out[x] = static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) |
                 static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
                 static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 16;
        continue;
      }
      const uint32_t pixel = u32(b, start + static_cast<size_t>(x) * 4);
      if (has_alpha && (pixel & alpha.bits) == 0) {
        out[x] = kTransparent;
        continue;
      }
      out[x] = red.take(pixel) | green.take(pixel) << 8 | blue.take(pixel) << 16;
    }
    for (int32_t x = 0; x < width && !any_opaque; ++x) any_opaque = out[x] != kTransparent;
  }
  if (!any_opaque) return BmpProblem::kNoOpaquePixel;
  return image;
}

std::string write_bmp(const Image& image) {
  const uint32_t stride = (static_cast<uint32_t>(image.width) * 24 + 31) / 32 * 4;
  const uint32_t data = stride * static_cast<uint32_t>(image.height);
  const uint32_t offset = kFileHeaderSize + kInfoHeader;
  std::string s = "BM";
  s.reserve(offset + data);
  put32(s, offset + data);
  put32(s, 0);
  put32(s, offset);
  put32(s, kInfoHeader);
  put32(s, static_cast<uint32_t>(image.width));
  put32(s, static_cast<uint32_t>(image.height));  // bottom-up
  put16(s, 1);
  put16(s, 24);
  put32(s, kBiRgb);
  put32(s, data);
  put32(s, 3780);  // 96 DPI, in pixels a metre
  put32(s, 3780);
  put32(s, 0);
  put32(s, 0);
  for (int32_t row = image.height - 1; row >= 0; --row) {
    const uint32_t* in = &image.pixels[static_cast<size_t>(row) * image.width];
    for (int32_t x = 0; x < image.width; ++x) {
      s += static_cast<char>(in[x] >> 16 & 0xFF);
      s += static_cast<char>(in[x] >> 8 & 0xFF);
      s += static_cast<char>(in[x] & 0xFF);
    }
    s.append(stride - static_cast<uint32_t>(image.width) * 3, '\0');
  }
  return s;
}

}  // namespace qzr
