// The 32-bit program is built for any i686; every processor Windows runs on has SSE2, so this
// file, where the watcher spends its time with an image task, uses it.
#if defined(__GNUC__) && !defined(__clang__) && defined(__i386__) && !defined(__SSE2__)
#pragma GCC target("sse2")
#define QZR_IMAGE_SSE2 1
#elif defined(__SSE2__)
#define QZR_IMAGE_SSE2 1
#endif

#include "tasks/image_search.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#ifdef QZR_IMAGE_SSE2
#include <emmintrin.h>
#endif

namespace qzr {

namespace {

// The pixels whose order is chosen; the rest follow in reading order. Beyond the first few
// hundred tests a place is settled either way.
constexpr size_t kOrdered = 1024;
// How many pixel tests go between two questions whether the step may go on.
constexpr int64_t kTestsBetweenAsks = 1 << 20;
// The colour histogram that orders the pixels: 16 levels a channel, from at most this many
// pixels of the first band.
constexpr int kLevels = 16;
constexpr int64_t kSamples = 1 << 16;

bool within(uint32_t screen, uint32_t colour, uint32_t tolerance) {
  // The top byte of an image pixel is 0, of a pixel on no monitor 0xFF: never within.
  if (screen >> 24) return false;
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>(screen >> shift & 0xFF) - static_cast<int>(colour >> shift & 0xFF);
    if (static_cast<uint32_t>(std::abs(d)) > tolerance) return false;
  }
  return true;
}

// How many pixels of a sample fall in each box of levels, as a summed volume: the count of a
// box of levels is eight look-ups.
class ColourCounts {
 public:
  explicit ColourCounts(const PictureBand& band) {
    const int64_t pixels = int64_t{band.width} * band.rows;
    const int64_t step = std::max<int64_t>(1, pixels / kSamples);
    for (int64_t i = 0; i < pixels; i += step) {
      const uint32_t p = band.pixels[i];
      if (p >> 24) continue;
      ++at(level(p, 0) + 1, level(p, 8) + 1, level(p, 16) + 1);
    }
    for (int r = 1; r <= kLevels; ++r)
      for (int g = 1; g <= kLevels; ++g)
        for (int b = 1; b <= kLevels; ++b)
          at(r, g, b) += at(r - 1, g, b) + at(r, g - 1, b) + at(r, g, b - 1) - at(r - 1, g - 1, b) -
                         at(r - 1, g, b - 1) - at(r, g - 1, b - 1) + at(r - 1, g - 1, b - 1);
  }
  // The sample's pixels in the levels that a colour's tolerance reaches: at least those within it.
  uint32_t near(uint32_t colour, uint32_t tolerance) const {
    int lo[3], hi[3];
    for (int c = 0; c < 3; ++c) {
      const int v = static_cast<int>(colour >> (8 * c) & 0xFF), t = static_cast<int>(tolerance);
      lo[c] = std::max(0, v - t) * kLevels / 256;
      hi[c] = std::min(255, v + t) * kLevels / 256 + 1;
    }
    return static_cast<uint32_t>(at(hi[0], hi[1], hi[2]) - at(lo[0], hi[1], hi[2]) - at(hi[0], lo[1], hi[2]) -
                                 at(hi[0], hi[1], lo[2]) + at(lo[0], lo[1], hi[2]) + at(lo[0], hi[1], lo[2]) +
                                 at(hi[0], lo[1], lo[2]) - at(lo[0], lo[1], lo[2]));
  }

 private:
  static int level(uint32_t p, int shift) { return static_cast<int>(p >> shift & 0xFF) * kLevels / 256; }
  int64_t& at(int r, int g, int b) { return counts_[(r * (kLevels + 1) + g) * (kLevels + 1) + b]; }
  int64_t at(int r, int g, int b) const { return counts_[(r * (kLevels + 1) + g) * (kLevels + 1) + b]; }
  std::array<int64_t, (kLevels + 1) * (kLevels + 1) * (kLevels + 1)> counts_{};
};

}  // namespace

ImageSearch::ImageSearch(const Image& image, int32_t area_width, int32_t area_height, int tolerance, int share)
    : image_height_(image.height),
      area_width_(area_width),
      places_wide_(area_width - image.width + 1),
      places_high_(area_height - image.height + 1),
      tolerance_(static_cast<uint32_t>(std::clamp(tolerance, 0, 255))),
      total_(int64_t{image.width} * image.height) {
  share = std::clamp(share, kMinShare, kMaxShare);
  limit_ = total_ * (100 - share) / 100;
  if (no_place()) {
    place_y_ = std::max(0, places_high_);
    return;
  }
  // The transparent pixels match anywhere: they are never tested.
  entries_.reserve(image.pixels.size());
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x) {
      const uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
      if (p != kTransparent) entries_.push_back({y * area_width + x, p});
    }
}

void ImageSearch::order_pixels(const PictureBand& band) {
  // The pixels that match the fewest of the picture's go first, so that a place where the image
  // is not is rejected after few tests even where most of the image matches the picture (a
  // flat background and a flat image on it).
  // Only the rarest kOrdered are chosen, through a heap of that many: a 512 x 512 image needs
  // no copy of its pixels to be ordered.
  const ColourCounts counts(band);
  using Key = std::pair<uint32_t, uint32_t>;  // the count, the pixel's place in reading order
  std::vector<Key> rarest;
  rarest.reserve(kOrdered + 1);
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Key key{counts.near(entries_[i].colour, tolerance_), static_cast<uint32_t>(i)};
    if (rarest.size() == kOrdered && !(key < rarest.front())) continue;
    rarest.push_back(key);
    std::push_heap(rarest.begin(), rarest.end());
    if (rarest.size() > kOrdered) {
      std::pop_heap(rarest.begin(), rarest.end());
      rarest.pop_back();
    }
  }
  std::sort(rarest.begin(), rarest.end());
  std::vector<bool> chosen(entries_.size());
  std::vector<Entry> first;
  first.reserve(rarest.size());
  for (const Key& key : rarest) {
    first.push_back(entries_[key.second]);
    chosen[key.second] = true;
  }
  // The others keep their order behind the chosen ones.
  size_t to = entries_.size();
  for (size_t i = entries_.size(); i-- > 0;)
    if (!chosen[i]) entries_[--to] = entries_[i];
  std::copy(first.begin(), first.end(), entries_.begin());
  ordered_ = true;
}

int64_t ImageSearch::misses_at(const uint32_t* corner, int64_t& tested) const {
  int64_t misses = 0;
  size_t k = 0;
  while (k < entries_.size()) {
    const Entry& e = entries_[k++];
    if (!within(corner[e.offset], e.colour, tolerance_) && ++misses > limit_) break;
  }
  tested += static_cast<int64_t>(k);
  return misses;
}

void ImageSearch::take(int32_t x, int32_t y, int64_t misses) {
  if (misses > limit_) return;
  best_ = ImageMatch{x, y, total_ - misses};
  limit_ = misses - 1;
}

void ImageSearch::test_four(const uint32_t* corner, int32_t x, int32_t y, int64_t& tested) {
#ifdef QZR_IMAGE_SSE2
  // Four neighbouring places at once: one load holds the picture's pixel under the same pixel of
  // the image at each of them. A byte differs by more than the tolerance where the difference
  // less the tolerance, saturated, stays above 0; the top byte's tolerance is 0, so a pixel on
  // no monitor never matches.
  const __m128i tolerance = _mm_set1_epi32(static_cast<int>(tolerance_ * 0x010101u));
  const __m128i zero = _mm_setzero_si128();
  __m128i matches = zero;
  const size_t n = entries_.size();
  const int64_t limit = limit_;
  // No place can be rejected before limit + 1 tests; then every 4.
  size_t check = static_cast<size_t>(std::min<int64_t>(limit + 1, static_cast<int64_t>(n)));
  size_t k = 0;
  for (;;) {
    for (; k < check; ++k) {
      const Entry& e = entries_[k];
      const __m128i screen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(corner + e.offset));
      const __m128i colour = _mm_set1_epi32(static_cast<int>(e.colour));
      const __m128i diff = _mm_sub_epi8(_mm_max_epu8(screen, colour), _mm_min_epu8(screen, colour));
      // -1 in a lane whose bytes are all within: subtracted, it counts a match.
      matches = _mm_sub_epi32(matches, _mm_cmpeq_epi32(_mm_subs_epu8(diff, tolerance), zero));
    }
    if (k >= n) break;
    // Every lane has more than limit misses: fewer than k - limit matches.
    const __m128i needed = _mm_set1_epi32(static_cast<int>(static_cast<int64_t>(k) - limit));
    if (_mm_movemask_epi8(_mm_cmpgt_epi32(needed, matches)) == 0xFFFF) {
      tested += 4 * static_cast<int64_t>(k);
      return;
    }
    check = std::min(n, k + 4);
  }
  tested += 4 * static_cast<int64_t>(n);
  alignas(16) int32_t lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), matches);
  for (int i = 0; i < 4; ++i) take(x + i, y, static_cast<int64_t>(n) - lanes[i]);
#else
  for (int i = 0; i < 4; ++i) take(x + i, y, misses_at(corner + i, tested));
#endif
}

int32_t ImageSearch::skip_misses(const uint32_t* row, int32_t x, int32_t end) const {
  // An image of transparent pixels only matches at once.
  if (entries_.empty()) return x;
  const Entry& e = entries_.front();
  const uint32_t* at = row + e.offset;
#ifdef QZR_IMAGE_SSE2
  const __m128i colour = _mm_set1_epi32(static_cast<int>(e.colour));
  const __m128i tolerance = _mm_set1_epi32(static_cast<int>(tolerance_ * 0x010101u));
  const __m128i zero = _mm_setzero_si128();
  for (; x + 4 <= end; x += 4) {
    const __m128i screen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + x));
    const __m128i diff = _mm_sub_epi8(_mm_max_epu8(screen, colour), _mm_min_epu8(screen, colour));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_subs_epu8(diff, tolerance), zero))) break;
  }
#endif
  for (; x < end; ++x)
    if (within(at[x], e.colour, tolerance_)) break;
  return x;
}

void ImageSearch::step(const PictureBand& band, const std::function<bool()>& go_on) {
  if (finished() || band.rows <= 0) return;
  if (!ordered_) order_pixels(band);
  int64_t tested = 0;
  while (!finished() && place_y_ + image_height_ <= band.top + band.rows) {
    const uint32_t* row = band.pixels + static_cast<ptrdiff_t>(place_y_ - band.top) * area_width_;
    while (place_x_ < places_wide_ && !finished()) {
      const int32_t x = place_x_;
      if (limit_ == 0) {
        // No miss allowed: the places where the rarest pixel misses, most of them, are passed
        // over four at a time; the next one where it is within is tested in full.
        const int32_t end = std::min(places_wide_, x + static_cast<int32_t>(kTestsBetweenAsks / 4));
        const int32_t hit = skip_misses(row, x, end);
        tested += hit - x;
        place_x_ = hit;
        if (hit < end) {
          take(hit, place_y_, misses_at(row + hit, tested));
          ++place_x_;
        }
      } else if (x + 4 > places_wide_) {
        take(x, place_y_, misses_at(row + x, tested));
        ++place_x_;
      } else {
        test_four(row + x, x, place_y_, tested);
        place_x_ += 4;
      }
      if (tested >= kTestsBetweenAsks) {
        tested = 0;
        if (!go_on()) return;
      }
    }
    if (finished()) return;
    place_x_ = 0;
    ++place_y_;
  }
}

}  // namespace qzr
