#include "script/frame_window.h"

#include "script/window_name.h"

namespace qzr {

void FrameWindows::start() {
  frame_.reset();
  written_ = {};
  last_seen_ = 0;
  last_seen_none_ = true;
}

FrameWindows::Look FrameWindows::look(Point p) {
  const uintptr_t window = desktop_.window_at(p);
  if (window == 0) return {};
  if (window != last_seen_) {
    // Whether it is no window cannot change for a window: asked once as the pointer enters it.
    const std::optional<WindowInfo> info = desktop_.window_info(window);
    last_seen_ = window;
    last_seen_none_ = !info || info->shell || info->ours;
  }
  if (last_seen_none_) return {};
  const std::optional<ScreenRect> rect = desktop_.window_rect(window);
  if (!rect) return {};
  return {window, *rect};
}

FrameWindows::Named FrameWindows::name(const Look& look) {
  Named out;
  if (look.window) {
    if (const std::optional<WindowInfo> info = desktop_.window_info(look.window)) {
      out.look = look;
      out.name.window =
          RecordedWindow{info->image, info->window_class, look.rect, desktop_.window_dpi(look.window), info->title};
    }
  }
  return out;
}

void FrameWindows::event_at(Point p) {
  if (frame_) return;
  // Named at once: a click that closes its dialog leaves nothing to name at the frame's end.
  const Look now = look(p);
  frame_ = now == written_ ? Named{now, {}} : name(now);
}

std::optional<std::string> FrameWindows::take_frame(Point sampled) {
  Named named;
  if (frame_) {
    named = *frame_;
  } else {
    const Look now = look(sampled);
    named = now == written_ ? Named{now, {}} : name(now);
  }
  frame_.reset();
  // A window gone before it was named is no window.
  if (named.look == written_) return std::nullopt;
  written_ = named.look;
  return window_name_text(named.name);
}

}  // namespace qzr
