// The task window's image side: "按图像", the patch's capture without the pointer's hover, the
// search area's fields, and an image task's add.
#include <algorithm>

#include "core/int_conv.h"
#include "ini/ini_file.h"
#include "platform/platform.h"
#include "platform/wait.h"
#include "state/program_state.h"
#include "state/remind.h"
#include "tasks/image_search.h"
#include "tasks/task_format.h"
#include "tasks/task_images.h"
#include "tasks/task_texts.h"
#include "tasks/task_window.h"

namespace qzr {

namespace t = task_texts;

namespace {

constexpr int kDefaultPatchSide = 32;
// The pointer stays off the patch this long before the copy, so that whatever lights up under
// it has gone back.
constexpr int32_t kHoverGoneMs = 200;

// A point just outside the patch and on the screen: left of it, else right, above, below.
Point off_the_patch(const ScreenRect& patch, const ScreenRect& screen) {
  const Point candidates[] = {{patch.left - 2, patch.top + patch.height / 2},
                              {patch.left + patch.width + 1, patch.top + patch.height / 2},
                              {patch.left + patch.width / 2, patch.top - 2},
                              {patch.left + patch.width / 2, patch.top + patch.height + 1}};
  for (const Point& p : candidates)
    if (p.x >= screen.left && p.x - screen.left < screen.width && p.y >= screen.top && p.y - screen.top < screen.height)
      return p;
  return {screen.left, screen.top};
}

}  // namespace

void TForm_task::add_image_controls() {
  auto add = [this](ControlKind kind, const char* name, const std::string& text, Rect r) -> Control& {
    return form_->add({.kind = kind, .name = name, .text = text, .bounds = r,
                       .color = kind == ControlKind::Panel ? 0xF0F0F0u : 0u});
  };
  using K = ControlKind;
  const std::string side = std::to_string(kDefaultPatchSide);
  CheckBox_image = &add(K::CheckBox, "CheckBox_image", t::kByImage, {10, 128, 70, 18});
  add(K::Label, "Label_iw", t::kImageWidth, {86, 130, 40, 14});
  Edit_iw = &add(K::Edit, "Edit_iw", side, {128, 126, 40, 21});
  add(K::Label, "Label_ih", t::kImageHeight, {176, 130, 40, 14});
  Edit_ih = &add(K::Edit, "Edit_ih", side, {218, 126, 40, 21});
  Panel_image = &add(K::Panel, "Panel_image", "", {266, 126, 54, 52});
  add(K::Label, "Label_p", t::kShare, {10, 160, 50, 14});
  Edit_p = &add(K::Edit, "Edit_p", "100", {62, 156, 40, 21});
  CheckBox_o = &add(K::CheckBox, "CheckBox_o", t::kWhereFound, {112, 158, 110, 18});
  // The search area's row: each label right before its edit.
  add(K::Label, "Label_area", t::kSearchArea, {10, 188, 60, 14});
  add(K::Label, "Label_al", t::kLeft, {72, 188, 14, 14});
  Edit_al = &add(K::Edit, "Edit_al", "", {88, 184, 44, 21});
  add(K::Label, "Label_at", t::kTop, {136, 188, 14, 14});
  Edit_at = &add(K::Edit, "Edit_at", "", {152, 184, 44, 21});
  add(K::Label, "Label_aw", t::kWidth, {200, 188, 14, 14});
  Edit_aw = &add(K::Edit, "Edit_aw", "", {216, 184, 44, 21});
  add(K::Label, "Label_ah", t::kHeight, {264, 188, 14, 14});
  Edit_ah = &add(K::Edit, "Edit_ah", "", {280, 184, 40, 21});
  CheckBox_image->events.on_click = [this] { CheckBox_imageClick(); };
}

void TForm_task::CheckBox_imageClick() {
  // Offered as the whole virtual screen the first time; what the user typed stays after that.
  if (!CheckBox_image->checked() || !Edit_aw->text().empty()) return;
  const ScreenRect screen = platform_.desktop().virtual_screen();
  Edit_al->set_text(std::to_string(screen.left));
  Edit_at->set_text(std::to_string(screen.top));
  Edit_aw->set_text(std::to_string(screen.width));
  Edit_ah->set_text(std::to_string(screen.height));
}

void TForm_task::capture_image() {
  // The wait below handles messages: a second Ctrl+5 meanwhile takes nothing.
  if (capturing_) return;
  const std::optional<int> width = field(*Edit_iw, 1, kMaxImageSide);
  if (!width) return refuse(t::bad_size(t::kImageWidth, kMaxImageSide));
  const std::optional<int> height = field(*Edit_ih, 1, kMaxImageSide);
  if (!height) return refuse(t::bad_size(t::kImageHeight, kMaxImageSide));
  Desktop& desktop = platform_.desktop();
  const Point pointer = desktop.cursor_pos();
  const ScreenRect screen = desktop.virtual_screen();
  // Centred on the pointer, moved inside the screen where it would cross its edge.
  ScreenRect patch{pointer.x - *width / 2, pointer.y - *height / 2, *width, *height};
  patch.left = std::max(screen.left, std::min(patch.left, screen.left + screen.width - patch.width));
  patch.top = std::max(screen.top, std::min(patch.top, screen.top + screen.height - patch.height));
  capturing_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{capturing_};
  // Without the pointer's hover: whatever lights up under it is copied as it is otherwise.
  desktop.set_cursor_pos(off_the_patch(patch, screen));
  delay(platform_.clock(), platform_.pump(), kHoverGoneMs);
  Image image{patch.width, patch.height, {}};
  desktop.copy_screen(patch, image.pixels);
  desktop.set_cursor_pos(pointer);
  // A pixel on no monitor (a gap between monitors) is kept as black.
  for (uint32_t& p : image.pixels)
    if (p >> 24) p = 0;
  const std::vector<int32_t> dpis = desktop.area_dpis(patch);
  captured_image_ = ImageCapture{image, {patch.left, patch.top}, dpis.empty() ? desktop.primary_dpi() : dpis.front()};
  Panel_image->set_picture({image.width, image.height, image.pixels});
  std::string xy = "x";
  xy += std::to_string(patch.left);
  xy += "y";
  xy += std::to_string(patch.top);
  Label_xy->set_text(xy);
}

void TForm_task::add_image_task(const std::string& name) {
  if (!captured_image_) return refuse(t::kNoImage);
  const std::optional<int> tolerance = field(*Edit_v, 0, kMaxTolerance);
  if (!tolerance) return refuse(t::kBadTolerance);
  const std::optional<int> share = field(*Edit_p, kMinShare, kMaxShare);
  if (!share) return refuse(t::kBadShare);
  const std::optional<int32_t> left = try_str_to_int(Edit_al->text()), top = try_str_to_int(Edit_at->text());
  if (!left || !top) return refuse(t::kBadCorner);
  const ScreenRect screen = platform_.desktop().virtual_screen();
  const int most_w = std::max(1, screen.width), most_h = std::max(1, screen.height);
  const std::optional<int> width = field(*Edit_aw, 1, most_w);
  if (!width) return refuse(t::bad_size(t::kWidth, most_w));
  const std::optional<int> height = field(*Edit_ah, 1, most_h);
  if (!height) return refuse(t::bad_size(t::kHeight, most_h));
  const Image& image = captured_image_->image;
  if (*width < image.width || *height < image.height) return refuse(t::kAreaSmallerThanImage);
  if (!search_within_bound(int64_t{image.width} * image.height, int64_t{*width} * *height, *share))
    return refuse(t::kSearchTooLarge);
  // The image first: a task never names an image that is not there yet.
  if (!write_task_image(platform_.files(), state_.app_path, name, image)) return refuse(t::kImageNotSaved);
  TaskEntry task{std::to_string(*left), std::to_string(*top), "", Edit_rt->text()};
  task.tolerance = *tolerance;
  task.width = *width;
  task.height = *height;
  task.when_gone = CheckBox_n->checked();
  task.image = image_file_name(name);
  task.share = *share;
  task.play_where_found = CheckBox_o->checked();
  task.image_x = std::to_string(captured_image_->corner.x);
  task.image_y = std::to_string(captured_image_->corner.y);
  task.image_dpi = captured_image_->dpi;
  write_task(*state_.task_ini, name, task);
  refill_task_lists();
}

void TForm_task::show_image_task(const TaskEntry& task) {
  CheckBox_image->set_checked(task.image_task());
  if (!task.image_task()) return;
  Edit_al->set_text(task.x);
  Edit_at->set_text(task.y);
  Edit_aw->set_text(std::to_string(task.width));
  Edit_ah->set_text(std::to_string(task.height));
  Edit_p->set_text(std::to_string(task.share));
  CheckBox_o->set_checked(task.play_where_found);
  const std::optional<std::string> path = image_path(state_.app_path, task.image);
  const std::optional<std::string> bytes = path ? platform_.files().read(*path) : std::nullopt;
  const auto read = bytes ? read_bmp(*bytes) : std::variant<Image, BmpProblem>(BmpProblem::kNotBmp);
  if (const Image* image = std::get_if<Image>(&read)) {
    Control::Picture picture{image->width, image->height, image->pixels};
    for (uint32_t& p : picture.pixels)
      if (p == kTransparent) p = 0xF0F0F0;
    Panel_image->set_picture(std::move(picture));
  } else {
    Panel_image->set_picture({});
  }
}

}  // namespace qzr
