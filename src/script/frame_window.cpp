#include "script/frame_window.h"

#include "script/window_name.h"

namespace qzr {

void FrameWindows::start() {
  frame_.reset();
  written_ = {};
  last_named_.reset();
  last_seen_ = 0;
  last_seen_none_ = true;
  just_seen_.reset();
}

FrameWindows::Look FrameWindows::look(Point p) {
  const uintptr_t window = desktop_.window_at(p);
  if (window == 0) return {};
  if (window != last_seen_) {
    // Whether it is no window cannot change for a window: asked once as the pointer enters it,
    // and what that look said names it too.
    just_seen_ = desktop_.window_info(window);
    last_seen_ = window;
    last_seen_none_ = !just_seen_ || just_seen_->shell || just_seen_->ours;
  }
  if (last_seen_none_) return {};
  const std::optional<ScreenRect> rect = desktop_.window_rect(window);
  if (!rect) return {};
  return {window, *rect};
}

FrameWindows::Named FrameWindows::name(const Look& look) {
  Named out;
  if (look.window && look.window == written_.window && last_named_) {
    // The same window moved or resized (every frame of a drag of its title bar): its executable,
    // class and title as named last.
    out.look = look;
    out.name.window = *last_named_;
    out.name.window->rect = look.rect;
    out.name.window->dpi = desktop_.window_dpi(look.window);
    return out;
  }
  if (look.window) {
    const std::optional<WindowInfo> info =
        just_seen_ && just_seen_->id == look.window ? just_seen_ : desktop_.window_info(look.window);
    just_seen_.reset();
    if (info) {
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
  just_seen_.reset();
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
  just_seen_.reset();
  // A window gone before it was named is no window.
  if (named.look == written_) return std::nullopt;
  written_ = named.look;
  last_named_ = named.name.window;
  return window_name_text(named.name);
}

}  // namespace qzr
