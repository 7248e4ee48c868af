#include "platform/headless/headless_windows.h"

#include <algorithm>

namespace qzr::headless {

namespace {

bool holds(const ScreenRect& r, Point p) {
  return p.x >= r.left && p.x - r.left < r.width && p.y >= r.top && p.y - r.top < r.height;
}

}  // namespace

void HeadlessWindows::open(const Window& window) {
  // Below the always-on-top ones unless it is one itself.
  auto place = windows_.end();
  if (!window.always_on_top) {
    place = std::find_if(windows_.begin(), windows_.end(), [](const Window& w) { return w.always_on_top; });
  }
  windows_.insert(place, window);
}

void HeadlessWindows::close(uintptr_t id) {
  std::erase_if(windows_, [id](const Window& w) { return w.info.id == id; });
  if (foreground_ == id) foreground_ = 0;
}

void HeadlessWindows::move(uintptr_t id, const ScreenRect& rect) {
  if (Window* w = find(id)) w->info.rect = rect;
}

HeadlessWindows::Window* HeadlessWindows::find(uintptr_t id) {
  const auto it = std::find_if(windows_.begin(), windows_.end(), [id](const Window& w) { return w.info.id == id; });
  return it == windows_.end() ? nullptr : &*it;
}

uintptr_t HeadlessWindows::at(Point p) const {
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
    if (it->info.visible && !it->info.minimized && holds(it->info.rect, p)) return it->info.id;
  return 0;
}

std::vector<WindowInfo> HeadlessWindows::listed() {
  ++listings_;
  std::vector<WindowInfo> out;
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
    if (it->info.visible) out.push_back(it->info);
  return out;
}

bool HeadlessWindows::raise(uintptr_t id) {
  ++raises_;
  if (refuse_raises_) return false;
  const auto it = std::find_if(windows_.begin(), windows_.end(), [id](const Window& w) { return w.info.id == id; });
  if (it == windows_.end()) return false;
  Window raised = *it;
  windows_.erase(it);
  open(raised);
  foreground_ = id;
  return true;
}

void HeadlessWindows::restore(uintptr_t id) {
  ++restores_;
  if (Window* w = find(id)) w->info.minimized = false;
}

}  // namespace qzr::headless
