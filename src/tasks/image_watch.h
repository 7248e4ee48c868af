#pragma once
// The watcher's look for an image task: its image read from jb_img and kept while the file is
// unchanged, its area copied from the screen in bands, and its search stepped across the
// watcher's slices. Why an image cannot match is said as the look's problem.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <map>
#include <set>
#include <variant>
#include <vector>

#include "platform/desktop.h"
#include "platform/files.h"
#include "tasks/bmp_image.h"

namespace qzr {

class Platform;
class ImageSearch;
struct TaskEntry;

struct ImageLookResult {
  bool done = false;            // false: the search goes on at the next slice
  std::optional<Point> found;   // where the image's top-left corner was found, on the screen
  std::string problem;          // why it cannot match, or what stands in its way; "" for none
};

class ImageWatch {
 public:
  explicit ImageWatch(Platform& platform);
  ~ImageWatch();

  // Goes on with the task's search (started anew for another task, or a task or image changed
  // since), as long as go_on says, and tells whether it is done and where it found the image.
  // The image is app_path's jb_img\<img>.
  ImageLookResult look(const std::string& app_path, const std::string& name, const TaskEntry& task,
                       const std::function<bool()>& go_on);
  // The sweep has ended: the search and its band buffers go, and the images of the tasks it did
  // not look at.
  void sweep_ended();
  // The watcher stops: nothing is kept.
  void forget();

 private:
  struct Cached {
    FileStamp stamp;
    std::variant<Image, BmpProblem> image;
  };
  struct Search;
  // The image as its file holds it now; nothing when the file is missing.
  const Cached* image_of(const std::string& path);
  // The search's next band of the area, copied from the screen behind the rows it keeps.
  void copy_band(Search& search);

  Platform& platform_;
  // By path; the images of the paths looked at in this sweep stay for the next.
  std::map<std::string, Cached> images_;
  std::set<std::string> looked_at_;
  std::unique_ptr<Search> search_;
};

}  // namespace qzr
