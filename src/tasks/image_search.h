#pragma once
// Where an image shows in a picture of an area: at a place (the image's top-left corner in the
// area) where at least `share` per cent of its pixels are within `tolerance` of the picture's in
// each of red, green and blue. A transparent pixel of the image matches anything; a pixel of
// the picture on no monitor (0xFFFFFFFF) matches nothing. Of several places, the one with the
// most matching pixels counts, ties going to the first in reading order.
//
// The search goes through the area in bands of rows, so that only a band's picture need be held
// and a slice of the watcher's time can end between any two groups of places: a step tests the
// places that the band it is given holds whole, from where the last step stopped, for as long
// as its caller lets it go on.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "tasks/bmp_image.h"

namespace qzr {

inline constexpr int kMinShare = 50, kMaxShare = 100;

// A search costs about the image's pixels times the area's times the misses a place may have,
// (100 - share) %: this bound on that product keeps one search within 2 s on a slow machine
// (bench/win32/image_search_bench.cpp measures the largest searches it lets through).
inline constexpr double kSearchBound = 1e12;
inline bool search_within_bound(int64_t image_pixels, int64_t area_pixels, int share) {
  return static_cast<double>(image_pixels) * static_cast<double>(area_pixels) * (100 - share) <= kSearchBound;
}

// The rows [top, top + rows) of the area's picture, each `width` (the area's width) pixels,
// row by row.
struct PictureBand {
  const uint32_t* pixels = nullptr;
  int32_t width = 0;
  int32_t top = 0, rows = 0;
};

struct ImageMatch {
  int32_t x = 0, y = 0;    // the image's top-left corner, from the area's
  int64_t matched = 0;     // its pixels within the tolerance there, the transparent ones included
  bool operator==(const ImageMatch&) const = default;
};

class ImageSearch {
 public:
  // tolerance 0 to 255, share kMinShare to kMaxShare.
  ImageSearch(const Image& image, int32_t area_width, int32_t area_height, int tolerance, int share);

  // The first row of the area that the next step needs; a band from it of rows_wanted(n) rows
  // lets the step test n rows of places.
  int32_t next_row() const { return place_y_; }
  int32_t rows_wanted(int32_t place_rows) const { return place_rows + image_height_ - 1; }
  bool finished() const { return place_y_ >= places_high_ || limit_ < 0; }
  // No place: the area is narrower or lower than the image.
  bool no_place() const { return places_wide_ <= 0 || places_high_ <= 0; }

  // Tests the places in reading order from where the last step stopped, as long as the band
  // holds their rows and go_on (asked after about every million pixel tests) says so. The band
  // must begin at or above next_row(). The first step orders the image's pixels, the rarest in
  // its band first.
  void step(const PictureBand& band, const std::function<bool()>& go_on);

  std::optional<ImageMatch> best() const { return best_; }
  int64_t pixel_count() const { return total_; }

 private:
  struct Entry {
    int32_t offset;  // from the place's corner in the band
    uint32_t colour;
  };
  void order_pixels(const PictureBand& band);
  // The place's misses, counted until they pass limit_ (the place can then no longer be the
  // best); `tested` grows by the pixels tested.
  int64_t misses_at(const uint32_t* corner, int64_t& tested) const;
  void test_four(const uint32_t* corner, int32_t x, int32_t y, int64_t& tested);
  // The first place from x on, before end, of the row of places whose corner is `row`, where
  // the first pixel in the order is within the tolerance; end when there is none.
  int32_t skip_misses(const uint32_t* row, int32_t x, int32_t end) const;
  void take(int32_t x, int32_t y, int64_t misses);

  int32_t image_height_;
  int32_t area_width_;
  int32_t places_wide_, places_high_;
  uint32_t tolerance_;
  int64_t total_;
  // The most misses a place may have and still count: fewer than the best place's so far.
  int64_t limit_;
  std::vector<Entry> entries_;
  bool ordered_ = false;
  int32_t place_x_ = 0, place_y_ = 0;
  std::optional<ImageMatch> best_;
};

}  // namespace qzr
