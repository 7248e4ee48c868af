#include "clicker/click_loop.h"

#include <algorithm>

#include "core/errors.h"
#include "core/int_conv.h"
#include "platform/platform.h"
#include "state/program_state.h"

namespace qzr {

std::vector<uint32_t> click_events(const std::string& kind) {
  if (kind == "单击鼠标左键") return {kLeftDown, kLeftUp};
  if (kind == "双击鼠标左键") return {kLeftDown, kLeftUp, kLeftDown, kLeftUp};
  if (kind == "单击鼠标右键") return {kRightDown, kRightUp};
  if (kind == "双击鼠标右键") return {kRightDown, kRightUp, kRightDown, kRightUp};
  return {};
}

int32_t click_interval_ms(const std::string& unit, const std::string& number) {
  int64_t factor = 1;
  if (unit == "秒") factor = 1000;
  if (unit == "分") factor = 60000;
  const int64_t ms = int64_t{str_to_int(number)} * factor;
  return static_cast<int32_t>(std::clamp<int64_t>(ms, INT32_MIN, INT32_MAX));
}

void delay_click(Platform& platform, const ProgramState& state, int32_t ms) {
  Clock& clock = platform.clock();
  MessagePump& pump = platform.pump();
  const double start = clock.now_ms();
  // Messages first: even a wait of no time lets the stop hotkey through.
  for (;;) {
    pump.process_messages();
    if (!state.clicking) throw SilentAbort();
    if (clock.now_ms() - start >= ms) return;
    pump.wait_message_until(start + ms);
  }
}

void murun(Platform& platform, const ProgramState& state, ClickerView& view) {
  Desktop& desktop = platform.desktop();
  while (state.clicking) {
    const bool fixed = view.fixed_position();
    const Point at{state.fix_x, state.fix_y};
    if (fixed) desktop.set_cursor_pos(at);
    const int32_t interval = click_interval_ms(view.interval_unit(), view.interval_text());
    for (uint32_t button : click_events(view.click_kind())) {
      if (fixed) desktop.mouse_button_at(at, button);
      else desktop.mouse_button(button);
    }
    delay_click(platform, state, interval);
  }
}

}  // namespace qzr
