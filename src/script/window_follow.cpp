#include "script/window_follow.h"

#include "core/text.h"

namespace qzr {

namespace {

bool shows(const WindowInfo& w) { return w.visible && !w.cloaked; }

bool same_kind(const WindowInfo& w, const RecordedWindow& recorded) {
  // File names and class names compare without case on Windows.
  return equals_ascii_nocase(w.image, recorded.image) && equals_ascii_nocase(w.window_class, recorded.window_class);
}

}  // namespace

std::optional<WindowInfo> find_recorded_window(const std::vector<WindowInfo>& open, const RecordedWindow& recorded) {
  std::vector<const WindowInfo*> same;
  for (const WindowInfo& w : open)
    if (shows(w) && same_kind(w, recorded)) same.push_back(&w);
  if (same.size() == 1) return *same.front();
  for (const WindowInfo* w : same)
    if (w->title == recorded.title) return *w;  // the topmost first
  return std::nullopt;
}

void WindowFollow::begin_pass(const Options& options) {
  options_ = options;
  named_.reset();
  found_ = 0;
}

void WindowFollow::name_window(const std::optional<WindowName>& name) {
  std::optional<RecordedWindow> named = name ? name->window : std::nullopt;
  if (named == named_) return;
  // Another window (or the same one moved): looked for again at its first point.
  if (!named || !named_ || !equals_ascii_nocase(named->image, named_->image) ||
      !equals_ascii_nocase(named->window_class, named_->window_class) || named->title != named_->title) {
    found_ = 0;
  }
  named_ = std::move(named);
  last_search_ms_ = -1e18;
}

const std::string& WindowFollow::title() const {
  static const std::string none;
  return named_ ? named_->title : none;
}

uintptr_t WindowFollow::followed(bool for_a_move) {
  if (!named_) return 0;
  if (found_) {
    const std::optional<WindowInfo> info = desktop_.window_info(found_);
    if (info && shows(*info) && same_kind(*info, *named_)) return found_;
    found_ = 0;  // closed, hidden or another window by now: looked for again
  }
  const double now = clock_.now_ms();
  if (for_a_move && now - last_search_ms_ < kMoveLookMs) return 0;
  last_search_ms_ = now;
  if (const std::optional<WindowInfo> w = find_recorded_window(desktop_.top_level_windows(), *named_)) found_ = w->id;
  return found_;
}

bool WindowFollow::look_again() {
  found_ = 0;
  last_search_ms_ = -1e18;
  return followed(false) != 0;
}

std::optional<WindowMapping> WindowFollow::mapping_now(uintptr_t window, std::optional<WindowInfo>* info) {
  std::optional<WindowInfo> now = desktop_.window_info(window);
  if (info) *info = now;
  if (!now || !named_) return std::nullopt;
  return WindowMapping{named_->rect, named_->dpi, now->rect, desktop_.window_dpi(window)};
}

bool WindowFollow::takes_the_point(const WindowInfo& window, Point at) {
  // Its own popups (menus, drop-down lists, dialogs it owns) do not cover it.
  auto belongs = [&](uintptr_t id) {
    if (id == window.id) return true;
    const std::optional<WindowInfo> other = id ? desktop_.window_info(id) : std::nullopt;
    return other && (other->owner == window.id || other->process == window.process);
  };
  // Raised only when another program has the input: raising it would close its own open menu.
  if (!belongs(desktop_.foreground_window()) && !desktop_.raise_window(window.id)) return false;
  return belongs(desktop_.window_at(at));
}

WindowFollow::Plan WindowFollow::plan(const std::vector<FramePoint>& points, bool buttons_held) {
  if (!buttons_held) hold_ = {};  // released by a stop or the end: the drag's mapping goes with it
  planned_ = hold_;
  Plan out;
  // The followed window, looked at once for the frame.
  bool looked = false;
  uintptr_t window = 0;
  std::optional<WindowInfo> info;
  std::optional<WindowMapping> mapping;
  for (const FramePoint& p : points) {
    const bool move = p.use == PointUse::Move;
    const bool held = planned_.buttons != 0;
    PointPlacing placing;
    placing.scale = options_.scale;
    placing.shift = options_.shift;
    if (held && planned_.mapping) {
      if (!desktop_.window_rect(planned_.window)) {
        // The drag's window closed: the drag goes on once it is open again.
        const uintptr_t again = followed(false);
        if (!again) return {Outcome::Wait, {}};
        planned_.window = again;
        planned_.mapping = mapping_now(again);
        if (!planned_.mapping) return {Outcome::Wait, {}};
      }
      placing.window = planned_.mapping;
      placing.whole_screen = true;
    } else if (!held && named_ && options_.follow && rect_holds(named_->rect, p.at)) {
      if (!looked || (!move && !window)) {
        window = followed(move);
        mapping = window ? mapping_now(window, &info) : std::nullopt;
        if (!mapping) window = 0;
        looked = true;
      }
      if (window && !move && info->minimized) {
        desktop_.restore_window(window);
        mapping = mapping_now(window, &info);
        if (!mapping) window = 0;
      }
      if (!window) {
        if (!move) return {Outcome::Wait, {}};
      } else if (!(move && info->minimized)) {
        placing.window = mapping;
      }
    }
    const PlacedPoint placed = place_point(placing, p.at);
    if (placed.by == PlacedPoint::By::Shifted && !rect_holds(desktop_.virtual_screen(), placed.at))
      return {Outcome::OffScreen, {}};
    if (!move && !held && placed.by == PlacedPoint::By::Window) {
      if (!rect_holds(info->rect, placed.at)) return {Outcome::Shrunken, {}};
      if (!takes_the_point(*info, placed.at)) return {Outcome::Covered, {}};
    }
    out.at.push_back(placed.at);
    const uint32_t bit = 1u << p.button;
    if (p.use == PointUse::Press) {
      if (planned_.buttons == 0) {
        const bool mapped = placed.by == PlacedPoint::By::Window;
        planned_.mapping = mapped ? placing.window : std::nullopt;
        planned_.window = mapped ? window : 0;
      }
      planned_.buttons |= bit;
    } else if (p.use == PointUse::Release) {
      planned_.buttons &= ~bit;
      if (planned_.buttons == 0) planned_ = {};
    }
  }
  return out;
}

void WindowFollow::played() { hold_ = planned_; }

}  // namespace qzr
