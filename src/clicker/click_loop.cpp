#include "clicker/click_loop.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "clicker/click_kinds.h"
#include "clicker/click_rate.h"
#include "core/errors.h"
#include "core/int_conv.h"
#include "platform/platform.h"
#include "platform/wait.h"

namespace qzr {

namespace {

const ClickKind* kind_of(int kind) {
  if (kind < 0 || kind >= static_cast<int>(std::size(kClickKinds))) return nullptr;
  return &kClickKinds[kind];
}

int32_t clamp_to_screen(int64_t v, int32_t low, int32_t size) {
  return static_cast<int32_t>(std::max<int64_t>(low, std::min<int64_t>(v, int64_t{low} + size - 1)));
}

}  // namespace

std::vector<uint32_t> click_events(int kind) {
  const ClickKind* k = kind_of(kind);
  std::vector<uint32_t> events;
  if (!k) return events;
  for (int i = 0; i < k->presses; ++i) {
    events.push_back(k->down);
    events.push_back(k->up);
  }
  return events;
}

int32_t click_interval_ms(int unit, const std::string& number) {
  const bool known = unit >= 0 && unit < static_cast<int>(std::size(kIntervalUnits));
  const int64_t factor = known ? kIntervalUnits[unit].ms : 1;
  const int64_t ms = int64_t{str_to_int(number)} * factor;
  return static_cast<int32_t>(std::clamp<int64_t>(ms, INT32_MIN, INT32_MAX));
}

ClickSettings read_click_settings(ClickerView& view, int32_t interval_ms, const ScreenRect& screen) {
  ClickSettings s;
  for (const ClickFieldInfo& f : kClickFields) {
    const std::string text = view.field_text(f.field);
    const std::optional<int64_t> number = whole_number(text);
    if (!number || *number < 0) throw AppError(bad_field_message(f.field, text));
    const int32_t limit = field_limit(f.field, interval_ms, screen);
    int32_t value = static_cast<int32_t>(std::min<int64_t>(*number, limit));
    if (*number > limit) view.show_field(f.field, std::to_string(value));
    switch (f.field) {
      case ClickField::Count:
        s.count = value;
        break;
      case ClickField::Spread:
        s.spread = value;
        break;
      case ClickField::Offset:
        s.offset = value;
        break;
      case ClickField::Hold:
        s.hold = value;
        break;
    }
  }
  return s;
}

Clicker::Clicker(Platform& platform) : platform_(platform), random_(platform.random_seed()) {}

void Clicker::run(ClickerView& view) {
  // Started inside another run's hold: its button goes up before this run presses anything.
  put_back();
  const int64_t run = ++runs_;
  clicking_ = true;
  ClickRate rate;
  struct EndAfter {
    Clicker& clicker;
    ClickerView& view;
    const ClickRate& rate;
    int64_t run;
    const ClickRate* outer;
    ~EndAfter() {
      clicker.rate_ = outer;
      clicker.clicking_ = false;
      clicker.put_back();
      // The runs around a nested one end with it and leave its figures on the label.
      if (run == clicker.runs_) view.show_clicks(rate.clicks(), rate.per_second());
    }
  } end_after{*this, view, rate, run, rate_};
  rate_ = &rate;
  murun(view, rate);
}

int64_t Clicker::clicks() const { return clicking_ && rate_ ? rate_->clicks() : 0; }

void Clicker::put_back() {
  Desktop& desktop = platform_.desktop();
  if (held_) {
    const auto [up, at] = *held_;
    held_.reset();
    desktop.mouse_buttons({up}, at);
  }
  if (return_to_) {
    const Point to = *return_to_;
    return_to_.reset();
    desktop.set_cursor_pos(to);
  }
}

void Clicker::delay_click(double ms, double from_ms) {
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

void Clicker::press(int kind, const std::optional<Point>& at, int32_t hold) {
  Desktop& desktop = platform_.desktop();
  if (hold <= 0) {
    desktop.mouse_buttons(click_events(kind), at);
    return;
  }
  const ClickKind* k = kind_of(kind);
  if (!k) return;
  for (int i = 0; i < k->presses; ++i) {
    // Counted from the down itself, so that a cycle that came late still holds its whole time.
    const double down_at = platform_.clock().now_ms();
    desktop.mouse_buttons({k->down}, at);
    held_.emplace(k->up, at);
    delay_click(hold, down_at);
    held_.reset();
    desktop.mouse_buttons({k->up}, at);
  }
}

void Clicker::murun(ClickerView& view, ClickRate& rate) {
  Platform& platform = platform_;
  Desktop& desktop = platform.desktop();
  Clock& clock = platform.clock();
  // A cycle is due at the previous one's due time plus its holds and its interval: the clicks
  // themselves do not stretch the period, and a cycle late by up to one period is made up by
  // the next.
  Pace pace(1.0);
  double shown_at = -INFINITY;
  while (clicking_) {
    const bool fixed = view.fixed_position();
    const int32_t interval = click_interval_ms(view.interval_unit(), view.interval_text());
    const ScreenRect screen = desktop.virtual_screen();
    const ClickSettings s = read_click_settings(view, interval, screen);
    // A count lowered below the cycles done ends the run before another click.
    if (s.count > 0 && rate.clicks() >= s.count) return;
    const int kind = view.click_kind();

    std::optional<Point> at;
    if (fixed || s.offset > 0) {
      const Point base = fixed ? fixed_at_ : desktop.cursor_pos();
      Point p = base;
      if (s.offset > 0) {
        p.x = clamp_to_screen(base.x + random_.between(-s.offset, s.offset), screen.left, screen.width);
        p.y = clamp_to_screen(base.y + random_.between(-s.offset, s.offset), screen.top, screen.height);
        // Back to the base after the click, so that offsets never add up.
        return_to_ = base;
      }
      desktop.set_cursor_pos(p);
      at = p;
    }
    int64_t gap = interval;
    if (s.spread > 0) gap = std::max<int64_t>(1, random_.between(int64_t{interval} - s.spread, int64_t{interval} + s.spread));
    const ClickKind* k = kind_of(kind);
    const double cycle_ms = static_cast<double>(k ? k->presses : 0) * s.hold + static_cast<double>(gap);
    const double now = clock.now_ms();
    const double from = pace.start(now, static_cast<int32_t>(std::clamp<double>(cycle_ms, INT32_MIN, INT32_MAX)));

    rate.add(now);
    view.before_click(at ? *at : desktop.cursor_pos());
    press(kind, at, s.hold);
    put_back();

    if (clock.now_ms() - shown_at >= kShowEveryMs) {
      shown_at = clock.now_ms();
      view.show_clicks(rate.clicks(), rate.per_second());
    }
    if (s.count > 0 && rate.clicks() >= s.count) return;
    delay_click(cycle_ms, from);
  }
}

}  // namespace qzr
