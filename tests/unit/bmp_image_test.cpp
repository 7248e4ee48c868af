// The image tasks' bitmap files: what reads, to which pixels, and what is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tasks/bmp_image.h"

namespace qzr::testing {
namespace {

void put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8 & 0xFF);
}
void put32(std::string& s, uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

// A bitmap file built field by field, so that a case can break any one of them.
struct Bmp {
  uint32_t header = 40;
  int32_t width = 2, height = 2;  // negative: top-down
  uint16_t planes = 1, depth = 24;
  uint32_t compression = 0;
  std::vector<uint32_t> masks;  // r, g, b (and a, in the newer headers)
  std::optional<uint32_t> offset;
  // The pixels as the file holds them, rows in the file's order, each padded to 4 bytes.
  std::vector<uint32_t> file_pixels;

  std::string bytes() const {
    std::string info;
    put32(info, header);
    put32(info, static_cast<uint32_t>(width));
    put32(info, static_cast<uint32_t>(height));
    put16(info, planes);
    put16(info, depth);
    put32(info, compression);
    info.append(20, '\0');
    std::string after_info;
    if (header == 40) {
      for (uint32_t m : masks) put32(after_info, m);
    } else {
      for (size_t i = 0; i < 4; ++i) put32(info, i < masks.size() ? masks[i] : 0);
      info.resize(header, '\0');
    }
    std::string data;
    // At most the rows a readable file could have: a case may claim any height.
    const int64_t rows = std::min<int64_t>(height < 0 ? -int64_t{height} : height, 600);
    const int bytes_per_pixel = depth / 8;
    size_t k = 0;
    for (int64_t r = 0; r < rows && width > 0 && width <= 4096; ++r) {
      std::string row;
      for (int32_t x = 0; x < width; ++x, ++k) {
        const uint32_t p = k < file_pixels.size() ? file_pixels[k] : 0;
        for (int i = 0; i < bytes_per_pixel; ++i) row += static_cast<char>(p >> (8 * i) & 0xFF);
      }
      while (row.size() % 4) row += '\0';
      data += row;
    }
    const uint32_t start = offset.value_or(static_cast<uint32_t>(14 + info.size() + after_info.size()));
    std::string s = "BM";
    put32(s, static_cast<uint32_t>(14 + info.size() + after_info.size() + data.size()));
    put32(s, 0);
    put32(s, start);
    s += info + after_info;
    if (s.size() < start) s.resize(start, '\0');
    return s + data;
  }
};

Image image_of(const std::string& bytes) {
  auto read = read_bmp(bytes);
  if (auto* problem = std::get_if<BmpProblem>(&read)) {
    ADD_FAILURE() << "refused: " << static_cast<int>(*problem);
    return {};
  }
  return std::get<Image>(read);
}

// The file's colours are blue, green, red in their bytes; the image's 0x00BBGGRR.
constexpr uint32_t kFileRed = 0x00FF0000, kFileBlue = 0x000000FF, kFileGreen = 0x0000FF00;
constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00;

TEST(BmpImage, RowsComeOutTopFirstWhicheverWayTheFileHoldsThemWithTheirPaddingSkipped) {
  // Three pixels a row: 9 bytes, padded to 12 at 24 bits.
  Bmp bottom_up{.width = 3, .height = 2, .file_pixels = {kFileRed, kFileGreen, kFileBlue, 0x123456, 0x000001, 0xFFFFFF}};
  EXPECT_EQ(image_of(bottom_up.bytes()), (Image{3, 2, {0x563412, 0x010000, 0xFFFFFF, kRed, kGreen, kBlue}}));
  Bmp top_down = bottom_up;
  top_down.height = -2;
  EXPECT_EQ(image_of(top_down.bytes()), (Image{3, 2, {kRed, kGreen, kBlue, 0x563412, 0x010000, 0xFFFFFF}}));
  // The pixels may begin after a gap.
  Bmp gap = top_down;
  gap.offset = 80;
  EXPECT_EQ(image_of(gap.bytes()), image_of(top_down.bytes()));
}

TEST(BmpImage, AlphaCountsOnlyWhereTheFileHasAnAlphaMaskAndThenOnlyAlphaZeroIsTransparent) {
  const std::vector<uint32_t> pixels = {0x00FF0000, 0x01FF0000, 0x80000000, 0xFF0000FF};
  struct Case {
    const char* what;
    uint32_t header, compression;
    std::vector<uint32_t> masks;
    std::vector<uint32_t> image;
  };
  const Case cases[] = {
      {"32 bits, the 40-byte header: alpha ignored", 40, 0, {}, {kRed, kRed, 0, kBlue}},
      {"the 40-byte header with three masks: no alpha mask", 40, 3, {kFileRed, kFileGreen, kFileBlue},
       {kRed, kRed, 0, kBlue}},
      {"V4, no compression: the top byte is alpha", 108, 0, {}, {kTransparent, kRed, 0, kBlue}},
      {"V5, no compression", 124, 0, {}, {kTransparent, kRed, 0, kBlue}},
      {"V4 with masks and an alpha mask", 108, 3, {kFileRed, kFileGreen, kFileBlue, 0xFF000000},
       {kTransparent, kRed, 0, kBlue}},
      {"V5 with masks and no alpha mask", 124, 3, {kFileRed, kFileGreen, kFileBlue, 0}, {kRed, kRed, 0, kBlue}},
  };
  for (const Case& c : cases) {
    Bmp bmp{.header = c.header, .height = -2, .depth = 32, .compression = c.compression, .masks = c.masks,
            .file_pixels = pixels};
    EXPECT_EQ(image_of(bmp.bytes()).pixels, c.image) << c.what;
  }
  Bmp all_clear{.header = 124, .height = -2, .depth = 32, .file_pixels = {0x00FFFFFF, 0, 0x00123456, 1}};
  EXPECT_EQ(std::get<BmpProblem>(read_bmp(all_clear.bytes())), BmpProblem::kNoOpaquePixel);
}

TEST(BmpImage, MasksOfOtherWidthsAreScaledToEightBitsAChannel) {
  // 10 bits a channel (red on top), 2 bits of alpha at the bottom; then 5-6-5.
  Bmp ten{.header = 108, .width = 2, .height = -1, .depth = 32, .compression = 3,
          .masks = {0xFFC00000, 0x003FF000, 0x00000FFC, 0x00000003},
          .file_pixels = {0xFFC00001, 0x00000FFC}};
  EXPECT_EQ(image_of(ten.bytes()).pixels, (std::vector<uint32_t>{kRed, kTransparent}));
  Bmp six{.width = 2, .height = -1, .depth = 32, .compression = 3, .masks = {0xF800, 0x07E0, 0x001F},
          .file_pixels = {0xF800 | 0x0020, 0x001F}};
  EXPECT_EQ(image_of(six.bytes()).pixels, (std::vector<uint32_t>{0x0004FF, kBlue}));
}

TEST(BmpImage, WhatTheProgramWritesReadsBackAsTheSameImage) {
  for (const int32_t w : {1, 2, 3, 4, 5, 512}) {
    Image image{w, 3, {}};
    for (int32_t i = 0; i < w * 3; ++i) image.pixels.push_back(static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF);
    const std::string file = write_bmp(image);
    EXPECT_EQ(image_of(file), image) << w;
    EXPECT_EQ(file.size(), 54u + (static_cast<size_t>(w) * 3 + 3) / 4 * 4 * 3) << w;
  }
}

TEST(BmpImage, EveryBrokenFileIsRefusedWithItsReason) {
  const Bmp good{.width = 3, .height = 2, .file_pixels = {1, 2, 3, 4, 5, 6}};
  const std::string whole = good.bytes();
  ASSERT_TRUE(std::holds_alternative<Image>(read_bmp(whole)));
  auto with = [&](auto change) {
    Bmp b = good;
    change(b);
    return b.bytes();
  };
  struct Case {
    const char* what;
    std::string bytes;
    BmpProblem problem;
  };
  const Case cases[] = {
      {"empty", "", BmpProblem::kNotBmp},
      {"not a bitmap", "GIF89a" + std::string(100, '\0'), BmpProblem::kNotBmp},
      {"the core header of 12 bytes", with([](Bmp& b) { b.header = 12; }), BmpProblem::kNotBmp},
      {"cut inside the file header", whole.substr(0, 10), BmpProblem::kTruncated},
      {"cut inside the info header", whole.substr(0, 40), BmpProblem::kTruncated},
      {"cut inside the pixels", whole.substr(0, whole.size() - 1), BmpProblem::kTruncated},
      {"run-length compressed", with([](Bmp& b) { b.compression = 1; }), BmpProblem::kCompressed},
      {"JPEG inside", with([](Bmp& b) { b.compression = 4; }), BmpProblem::kCompressed},
      {"masks at 24 bits", with([](Bmp& b) { b.compression = 3; }), BmpProblem::kCompressed},
      {"8 bits a pixel", with([](Bmp& b) { b.depth = 8; }), BmpProblem::kDepth},
      {"16 bits a pixel", with([](Bmp& b) { b.depth = 16; }), BmpProblem::kDepth},
      {"two planes", with([](Bmp& b) { b.planes = 2; }), BmpProblem::kDepth},
      {"width 0", with([](Bmp& b) { b.width = 0; }), BmpProblem::kSize},
      {"negative width", with([](Bmp& b) { b.width = -3; }), BmpProblem::kSize},
      {"height 0", with([](Bmp& b) { b.height = 0; }), BmpProblem::kSize},
      {"width 513", with([](Bmp& b) { b.width = 513; }), BmpProblem::kSize},
      {"height 513", with([](Bmp& b) { b.height = 513; }), BmpProblem::kSize},
      {"height -513", with([](Bmp& b) { b.height = -513; }), BmpProblem::kSize},
      {"height -2^31", with([](Bmp& b) { b.height = INT32_MIN; }), BmpProblem::kSize},
      {"512 x 512 said, 3 x 2 given", with([](Bmp& b) { b.width = 512; b.height = 512; b.file_pixels.clear(); })
                                          .substr(0, whole.size()),
       BmpProblem::kTruncated},
      {"pixels said to begin inside the header", with([](Bmp& b) { b.offset = 20; }), BmpProblem::kOffset},
      {"pixels said to begin beyond the end", with([](Bmp& b) { b.offset = 100000; }).substr(0, whole.size()),
       BmpProblem::kOffset},
      {"a mask of no bits", with([](Bmp& b) { b.depth = 32; b.compression = 3; b.masks = {0xFF0000, 0, 0xFF}; }),
       BmpProblem::kMasks},
      {"a mask with a gap", with([](Bmp& b) { b.depth = 32; b.compression = 3; b.masks = {0xF0F000, 0xFF00, 0xFF}; }),
       BmpProblem::kMasks},
      {"masks cut off", with([](Bmp& b) { b.depth = 32; b.compression = 3; b.masks = {}; b.width = 1;
                                          b.height = 1; b.file_pixels.clear(); }).substr(0, 58),
       BmpProblem::kTruncated},
  };
  for (const Case& c : cases) {
    const auto read = read_bmp(c.bytes);
    ASSERT_TRUE(std::holds_alternative<BmpProblem>(read)) << c.what;
    EXPECT_EQ(std::get<BmpProblem>(read), c.problem) << c.what;
  }
}

}  // namespace
}  // namespace qzr::testing
