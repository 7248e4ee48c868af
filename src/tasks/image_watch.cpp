#include "tasks/image_watch.h"

#include <algorithm>

#include "core/int_conv.h"
#include "platform/platform.h"
#include "tasks/image_search.h"
#include "tasks/task_format.h"
#include "tasks/task_texts.h"

namespace qzr {

namespace {

constexpr uint32_t kOffScreen = 0xFFFFFFFF;
// The pixels of the screen a band copies at most, so that both the copy and the system's
// bitmap behind it stay small whatever the area.
constexpr int64_t kBandPixels = 1 << 16;

}  // namespace

struct ImageWatch::Search {
  Search(const Image& image, ScreenRect area, int tolerance, int share)
      : area(area), search(image, area.width, area.height, tolerance, share) {}
  std::string key;
  ScreenRect area;
  ImageSearch search;
  // The area's rows [top, top + count), whole, as the search needs them next.
  std::vector<uint32_t> rows;
  int32_t top = 0, count = 0;
  // One band as the screen's copy gives it.
  std::vector<uint32_t> copy;
};

ImageWatch::ImageWatch(Platform& platform) : platform_(platform) {}

ImageWatch::~ImageWatch() = default;

const ImageWatch::Cached* ImageWatch::image_of(const std::string& path) {
  FileSystem& files = platform_.files();
  const std::optional<FileStamp> stamp = files.stamp(path);
  if (!stamp) {
    images_.erase(path);
    return nullptr;
  }
  auto it = images_.find(path);
  if (it != images_.end() && it->second.stamp == *stamp) return &it->second;
  const std::optional<std::string> bytes = files.read(path);
  if (!bytes) {
    images_.erase(path);
    return nullptr;
  }
  Cached cached{*stamp, read_bmp(*bytes)};
  return &(images_.insert_or_assign(path, std::move(cached)).first->second);
}

void ImageWatch::copy_band(Search& s) {
  const int32_t width = s.area.width;
  // The rows above the next place are done with.
  const int32_t from = s.search.next_row();
  const int32_t drop = std::min(s.count, from - s.top);
  if (drop > 0) {
    s.rows.erase(s.rows.begin(), s.rows.begin() + static_cast<ptrdiff_t>(drop) * width);
    s.top += drop;
    s.count -= drop;
  }
  if (s.count == 0) s.top = from;
  const int32_t band = static_cast<int32_t>(std::max<int64_t>(1, kBandPixels / width));
  const int32_t end = std::min(s.area.height, from + s.search.rows_wanted(band));
  const int32_t first = s.top + s.count;
  if (end <= first) return;
  const int32_t added = end - first;
  s.rows.resize(s.rows.size() + static_cast<size_t>(added) * width, kOffScreen);
  uint32_t* out = &s.rows[static_cast<size_t>(s.count) * width];
  // Only the part on the virtual screen is copied; the rest is on no monitor.
  Desktop& desktop = platform_.desktop();
  const ScreenRect screen = desktop.virtual_screen();
  const int64_t top = int64_t{s.area.top} + first, bottom = top + added;
  const int64_t left = std::max<int64_t>(s.area.left, screen.left);
  const int64_t right = std::min<int64_t>(int64_t{s.area.left} + width, int64_t{screen.left} + screen.width);
  const int64_t copy_top = std::max<int64_t>(top, screen.top);
  const int64_t copy_bottom = std::min<int64_t>(bottom, int64_t{screen.top} + screen.height);
  if (left < right && copy_top < copy_bottom) {
    // In copies of a band's size at most, the first rows of a tall image too, so that the
    // system's bitmap behind the copy stays that small.
    const auto w = static_cast<int32_t>(right - left);
    const int64_t chunk = std::max<int64_t>(1, kBandPixels / w);
    for (int64_t y = copy_top; y < copy_bottom; y += chunk) {
      const auto h = static_cast<int32_t>(std::min(chunk, copy_bottom - y));
      desktop.copy_screen({static_cast<int32_t>(left), static_cast<int32_t>(y), w, h}, s.copy);
      for (int32_t r = 0; r < h; ++r)
        std::copy_n(&s.copy[static_cast<size_t>(r) * w], w,
                    out + static_cast<size_t>(y - top + r) * width + static_cast<size_t>(left - s.area.left));
    }
  }
  s.count += added;
}

ImageLookResult ImageWatch::look(const std::string& app_path, const std::string& name, const TaskEntry& task,
                                 const std::function<bool()>& go_on) {
  namespace t = task_texts;
  ImageLookResult result;
  result.done = true;
  const std::optional<std::string> path = image_path(app_path, task.image);
  if (path) looked_at_.insert(*path);
  const Cached* cached = path && platform_.codec().to_cp936(task.image) ? image_of(*path) : nullptr;
  const Image* image = cached ? std::get_if<Image>(&cached->image) : nullptr;
  if (!image) {
    search_.reset();
    result.problem = t::image_unreadable(name);
    return result;
  }
  const ScreenRect area{str_to_int(task.x), str_to_int(task.y), task.width, task.height};
  if (area.width < image->width || area.height < image->height) {
    search_.reset();
    result.problem = t::image_area_too_small(name);
    return result;
  }
  if (task.play_where_found && (!try_str_to_int(task.image_x) || !try_str_to_int(task.image_y))) {
    search_.reset();
    result.problem = t::image_origin_unreadable(name);
    return result;
  }
  if (!search_within_bound(int64_t{image->width} * image->height, int64_t{area.width} * area.height, task.share)) {
    search_.reset();
    result.problem = t::image_search_too_large(name);
    return result;
  }
  if (task.image_dpi > 0) {
    // Only the part on the virtual screen covers monitors.
    const ScreenRect screen = platform_.desktop().virtual_screen();
    const int64_t left = std::max<int64_t>(area.left, screen.left), top = std::max<int64_t>(area.top, screen.top);
    const int64_t right = std::min<int64_t>(int64_t{area.left} + area.width, int64_t{screen.left} + screen.width);
    const int64_t bottom = std::min<int64_t>(int64_t{area.top} + area.height, int64_t{screen.top} + screen.height);
    if (left < right && top < bottom)
      for (int32_t dpi : platform_.desktop().area_dpis({static_cast<int32_t>(left), static_cast<int32_t>(top),
                                                        static_cast<int32_t>(right - left),
                                                        static_cast<int32_t>(bottom - top)}))
        if (dpi != task.image_dpi) {
          // It may still match where the image does not change with the scale: the search goes on.
          result.problem = t::image_other_dpi(name, task.image_dpi, dpi);
          break;
        }
  }
  const std::string key = name + "|" + task.image + "|" + task.x + "|" + task.y + "|" + std::to_string(area.width) +
                          "|" + std::to_string(area.height) + "|" + std::to_string(task.tolerance) + "|" +
                          std::to_string(task.share) + "|" + std::to_string(cached->stamp.size) + "|" +
                          std::to_string(cached->stamp.write_time) + "|" + std::to_string(cached->stamp.identity);
  if (search_ && search_->key != key) search_.reset();
  if (!search_) {
    search_ = std::make_unique<Search>(*image, area, task.tolerance, task.share);
    search_->key = key;
  }
  Search& s = *search_;
  while (!s.search.finished()) {
    if (!go_on()) {
      result.done = false;
      return result;
    }
    copy_band(s);
    s.search.step({s.rows.data(), s.area.width, s.top, s.count}, go_on);
  }
  if (const std::optional<ImageMatch> best = s.search.best())
    result.found = Point{area.left + best->x, area.top + best->y};
  search_.reset();
  return result;
}

void ImageWatch::sweep_ended() {
  search_.reset();
  std::erase_if(images_, [&](const auto& entry) { return !looked_at_.contains(entry.first); });
  looked_at_.clear();
}

void ImageWatch::forget() {
  search_.reset();
  images_.clear();
  looked_at_.clear();
}

}  // namespace qzr
