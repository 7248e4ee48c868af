// The image search over pictures in memory: which place counts, against a search that counts
// every pixel of every place, and how it goes in bands and steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <vector>

#include "tasks/image_search.h"

namespace qzr::testing {
namespace {

constexpr uint32_t kOff = 0xFFFFFFFF;

struct Picture {
  int32_t width, height;
  std::vector<uint32_t> pixels;
  uint32_t& at(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Every place, every pixel: the fewest misses within what the share allows, the first of them.
std::optional<ImageMatch> counted(const Picture& pic, const Image& image, int v, int p) {
  const int64_t total = int64_t{image.width} * image.height;
  const int64_t allowed = total * (100 - p) / 100;
  std::optional<ImageMatch> best;
  int64_t fewest = allowed + 1;
  for (int32_t y = 0; y + image.height <= pic.height; ++y)
    for (int32_t x = 0; x + image.width <= pic.width; ++x) {
      int64_t misses = 0;
      for (int32_t j = 0; j < image.height; ++j)
        for (int32_t i = 0; i < image.width; ++i) {
          const uint32_t want = image.pixels[static_cast<size_t>(j) * image.width + i];
          const uint32_t got = pic.pixels[static_cast<size_t>(y + j) * pic.width + x + i];
          if (want == kTransparent) continue;
          bool ok = got != kOff;
          for (int s = 0; s < 24 && ok; s += 8)
            ok = std::abs(static_cast<int>(got >> s & 0xFF) - static_cast<int>(want >> s & 0xFF)) <= v;
          misses += !ok;
        }
      if (misses < fewest) {
        fewest = misses;
        best = ImageMatch{x, y, total - misses};
      }
    }
  return best;
}

// The search in bands of `band_rows` rows of places, each step stopped after `asks` questions.
struct SearchRun {
  std::optional<ImageMatch> best;
  int steps = 0;
};
SearchRun searched(const Picture& pic, const Image& image, int v, int p, int32_t band_rows = 1 << 20, int asks = 1 << 30) {
  ImageSearch search(image, pic.width, pic.height, v, p);
  SearchRun run;
  while (!search.finished()) {
    const int32_t top = search.next_row();
    const int32_t rows = std::min(search.rows_wanted(band_rows), pic.height - top);
    const PictureBand band{&pic.pixels[static_cast<size_t>(top) * pic.width], pic.width, top, rows};
    int left = asks;
    search.step(band, [&] { return --left > 0; });
    ++run.steps;
    if (run.steps > 100000) {
      ADD_FAILURE() << "the search does not end";
      break;
    }
  }
  run.best = search.best();
  return run;
}

Image cut(Picture& pic, int32_t x, int32_t y, int32_t w, int32_t h) {
  Image image{w, h, {}};
  for (int32_t j = 0; j < h; ++j)
    for (int32_t i = 0; i < w; ++i) image.pixels.push_back(pic.at(x + i, y + j));
  return image;
}

Picture noise(int32_t w, int32_t h, std::mt19937& random, uint32_t mask = 0xFFFFFF) {
  Picture pic{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h)};
  for (uint32_t& p : pic.pixels) p = random() & mask;
  return pic;
}

TEST(ImageSearch, FindsTheImageAtEveryCornerAndEdgeOfTheAreaAndNowhereWhenItIsNot) {
  std::mt19937 random(1);
  Picture pic = noise(37, 23, random);
  const int32_t w = 6, h = 5;
  for (const auto& [x, y] : std::vector<std::pair<int32_t, int32_t>>{
           {0, 0}, {31, 0}, {0, 18}, {31, 18}, {15, 0}, {0, 9}, {31, 9}, {15, 18}}) {
    const Image image = cut(pic, x, y, w, h);
    EXPECT_EQ(searched(pic, image, 0, 100).best, (ImageMatch{x, y, 30})) << x << "," << y;
  }
  Image absent{w, h, std::vector<uint32_t>(30, 0x1000000 - 1)};
  absent.pixels[0] = 0x123456;
  EXPECT_EQ(searched(pic, absent, 0, 100).best, std::nullopt);
  // An area one pixel smaller than the image either way has no place.
  const Image whole = cut(pic, 0, 0, 37, 23);
  EXPECT_TRUE(ImageSearch(whole, 36, 23, 0, 100).no_place());
  EXPECT_TRUE(ImageSearch(whole, 37, 22, 0, 100).no_place());
  EXPECT_EQ(searched(pic, whole, 0, 100).best, (ImageMatch{0, 0, 37 * 23}));
}

TEST(ImageSearch, TheToleranceAndTheShareHoldAtTheirBoundsAndNotOneStepBeyond) {
  // A 10 x 10 image on a grey picture, its pixels 8 steps apart in red or green so that no
  // other place comes near; copied with 3 steps of difference in one channel of every pixel
  // and `changed` pixels far off.
  struct Case {
    int v, p, changed;
    bool found;
  };
  const Case cases[] = {
      {3, 100, 0, true},  {2, 100, 0, false}, {3, 95, 5, true},  {3, 95, 6, false},
      {3, 50, 50, true},  {3, 50, 51, false}, {255, 100, 0, true}, {0, 50, 0, false},
  };
  for (const Case& c : cases) {
    Picture pic{30, 20, std::vector<uint32_t>(600, 0x808080)};
    Image image{10, 10, {}};
    for (uint32_t i = 0; i < 100; ++i) image.pixels.push_back((0x10 + 8 * (i % 10)) | (0x10 + 8 * (i / 10)) << 8 | 0x400000);
    for (int j = 0; j < 10; ++j)
      for (int i = 0; i < 10; ++i) {
        const int k = j * 10 + i;
        uint32_t p = image.pixels[static_cast<size_t>(k)] + (k % 3 == 0 ? 3u : k % 3 == 1 ? 0x300u : 0x30000u);
        if (k < c.changed) p = 0xF0F0F0;
        pic.at(12 + i, 7 + j) = p;
      }
    const auto best = searched(pic, image, c.v, c.p).best;
    EXPECT_EQ(best.has_value(), c.found) << c.v << " " << c.p << " " << c.changed;
    if (best && c.v < 255) {
      EXPECT_EQ(best->x, 12);
      EXPECT_EQ(best->y, 7);
      EXPECT_EQ(best->matched, 100 - c.changed);
    }
  }
}

TEST(ImageSearch, TransparentPixelsMatchAnythingAndPixelsOnNoMonitorNothing) {
  std::mt19937 random(2);
  Picture pic = noise(20, 20, random);
  Image image = cut(pic, 4, 4, 8, 8);
  // Half the image transparent, and the picture there changed.
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 4; ++i) {
      image.pixels[static_cast<size_t>(j) * 8 + i] = kTransparent;
      pic.at(4 + i, 4 + j) = 0x000001;
    }
  EXPECT_EQ(searched(pic, image, 0, 100).best, (ImageMatch{4, 4, 64}));
  // Even at the widest tolerance a pixel off the monitors is a miss: with every fifth column
  // off, each place of an 8 x 8 image has 8 or 16 of them.
  Picture flat{20, 20, std::vector<uint32_t>(400, 0)};
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 4; x < 20; x += 5) flat.at(x, y) = kOff;
  Image wide{8, 8, std::vector<uint32_t>(64, 0xFFFFFF)};
  EXPECT_EQ(searched(flat, wide, 255, 100).best, std::nullopt);
  EXPECT_EQ(searched(flat, wide, 255, 87).best, (ImageMatch{0, 0, 56}));
  // The image half off the screen: only its place inside it can match in full...
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 20; ++x) flat.at(x, y) = x >= 12 ? kOff : 0x101010;
  Image dark{8, 8, std::vector<uint32_t>(64, 0x101010)};
  EXPECT_EQ(searched(flat, dark, 0, 100).best, (ImageMatch{0, 0, 64}));
  // ...and with one column off, a place matches 56 of 64 pixels: enough at 87 %, not at 88 %.
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 20; ++x) flat.at(x, y) = x >= 7 ? kOff : 0x101010;
  EXPECT_EQ(searched(flat, dark, 0, 87).best, (ImageMatch{0, 0, 56}));
  EXPECT_EQ(searched(flat, dark, 0, 88).best, std::nullopt);
}

TEST(ImageSearch, OfSeveralMatchesTheHighestShareCountsAndOfEqualSharesTheFirstInReadingOrder) {
  Picture pic{40, 30, std::vector<uint32_t>(1200, 0x202020)};
  Image image{4, 4, std::vector<uint32_t>(16, 0x0000FF)};
  auto place = [&](int32_t x, int32_t y, int wrong) {
    for (int k = 0; k < 16; ++k) pic.at(x + k % 4, y + k / 4) = k < wrong ? 0x00FF00 : 0x0000FF;
  };
  place(30, 2, 2);   // 14 of 16, first in reading order
  place(5, 10, 1);   // 15 of 16
  place(20, 10, 1);  // 15 of 16, to the right of the one before: later
  place(2, 25, 1);   // 15, below
  EXPECT_EQ(searched(pic, image, 0, 80).best, (ImageMatch{5, 10, 15}));
  place(33, 26, 0);  // the only whole one, last of all
  EXPECT_EQ(searched(pic, image, 0, 80).best, (ImageMatch{33, 26, 16}));
  EXPECT_EQ(searched(pic, image, 0, 100).best, (ImageMatch{33, 26, 16}));
}

TEST(ImageSearch, AnyBandsAndAnyStepsFindWhatCountingEveryPixelFinds) {
  std::mt19937 random(3);
  for (int round = 0; round < 300; ++round) {
    const int32_t w = 1 + static_cast<int32_t>(random() % 40), h = 1 + static_cast<int32_t>(random() % 30);
    // Few colours, so that many pixels match by chance.
    Picture pic = noise(w, h, random, 0x030303);
    for (uint32_t& p : pic.pixels)
      if (random() % 20 == 0) p = kOff;
    const int32_t iw = 1 + static_cast<int32_t>(random() % std::min(w, 9)),
                  ih = 1 + static_cast<int32_t>(random() % std::min(h, 9));
    Image image = cut(pic, static_cast<int32_t>(random() % (w - iw + 1)),
                      static_cast<int32_t>(random() % (h - ih + 1)), iw, ih);
    for (uint32_t& p : image.pixels) {
      if (random() % 4 == 0) p = random() & 0x030303;
      if (random() % 10 == 0 || p == kOff) p = kTransparent;
    }
    const int v = static_cast<int>(random() % 3), p = 50 + static_cast<int>(random() % 51);
    const std::optional<ImageMatch> expected = counted(pic, image, v, p);
    EXPECT_EQ(searched(pic, image, v, p).best, expected) << round;
    // Bands of a few rows of places, each step let go on for one question only.
    const SearchRun stepped = searched(pic, image, v, p, 1 + static_cast<int32_t>(random() % 3), 1);
    EXPECT_EQ(stepped.best, expected) << round;
  }
}

TEST(ImageSearch, AStepEndsWhenItsCallerSaysAndTheNextGoesOnFromThere) {
  // A 64 x 64 image absent from a 300 x 200 picture that most of it matches, its 300 pixels
  // that match nothing last in reading order: each step is let go on for no question, so it
  // ends after about a million tests.
  std::mt19937 random(4);
  Picture pic = noise(300, 200, random, 0x010101);
  Image image{64, 64, std::vector<uint32_t>(64 * 64, 0x000000)};
  std::fill(image.pixels.end() - 300, image.pixels.end(), 0x808080);
  const SearchRun run = searched(pic, image, 1, 95, 1 << 20, 1);
  EXPECT_EQ(run.best, std::nullopt);
  // 237 x 137 places, each rejected after 205 misses, four at a time: about 6.7 million tests
  // with the pixels that miss tested first, 27 million in reading order.
  EXPECT_GE(run.steps, 5);
  EXPECT_LE(run.steps, 40);
}

}  // namespace
}  // namespace qzr::testing
