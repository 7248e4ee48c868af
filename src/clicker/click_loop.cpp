#include "clicker/click_loop.h"

#include <algorithm>
#include <iterator>

#include "clicker/click_kinds.h"
#include "core/errors.h"
#include "core/int_conv.h"
#include "platform/platform.h"
#include "platform/wait.h"

namespace qzr {

std::vector<uint32_t> click_events(int kind) {
  if (kind < 0 || kind >= static_cast<int>(std::size(kClickKinds))) return {};
  const ClickKind& k = kClickKinds[kind];
  return std::vector<uint32_t>(k.events, k.events + k.count);
}

int32_t click_interval_ms(int unit, const std::string& number) {
  const bool known = unit >= 0 && unit < static_cast<int>(std::size(kIntervalUnits));
  const int64_t factor = known ? kIntervalUnits[unit].ms : 1;
  const int64_t ms = int64_t{str_to_int(number)} * factor;
  return static_cast<int32_t>(std::clamp<int64_t>(ms, INT32_MIN, INT32_MAX));
}

void Clicker::run(ClickerView& view) {
  clicking_ = true;
  struct StopAfter {
    bool& clicking;
    ~StopAfter() { clicking = false; }
  } stop_after{clicking_};
  murun(view);
}

void Clicker::delay_click(int32_t ms, double from_ms) {
  Clock& clock = platform_.clock();
  MessagePump& pump = platform_.pump();
  // Messages first: even a wait of no time lets the stop hotkey through.
  for (;;) {
    pump.process_messages();
    if (!clicking_) throw SilentAbort();
    if (clock.now_ms() - from_ms >= ms) return;
    // A wait that met no message until the deadline leaves nothing that could stop the run.
    if (!pump.wait_after_look_until(from_ms + ms) && clock.now_ms() - from_ms >= ms) return;
  }
}

void Clicker::murun(ClickerView& view) {
  Platform& platform = platform_;
  Desktop& desktop = platform.desktop();
  // The clicks themselves do not stretch the interval; a cycle late by up to one interval is
  // made up by the next.
  Pace pace(1.0);
  while (clicking_) {
    const bool fixed = view.fixed_position();
    const Point at = fixed_at_;
    if (fixed) desktop.set_cursor_pos(at);
    const int32_t interval = click_interval_ms(view.interval_unit(), view.interval_text());
    view.before_click(fixed ? at : desktop.cursor_pos());
    desktop.mouse_buttons(click_events(view.click_kind()), fixed ? std::optional<Point>(at) : std::nullopt);
    delay_click(interval, pace.start(platform.clock().now_ms(), interval));
  }
}

}  // namespace qzr
