#include "script/screen_check.h"

#include <vector>

#include "script/script_texts.h"

namespace qzr {

namespace t = script_texts;

ScriptScreen current_screen(Desktop& desktop) {
  const ScreenRect primary = desktop.primary_monitor();
  return {desktop.virtual_screen(), desktop.primary_dpi(), primary.width, primary.height};
}

std::string screen_difference(const ScriptScreen& recorded, const ScriptScreen& now) {
  std::string then_text, now_text;
  // Grows both texts in step, so the parts stand in the same order on each side and testing
  // then_text alone decides the joiner for both. With 96 against 120 DPI and equal areas, they end
  // as "96 DPI" and "120 DPI".
  auto part = [&](bool differs, const std::string& a, const std::string& b) {
    if (!differs) return;
    if (!then_text.empty()) {
      then_text += t::kScreenPartJoin;
      now_text += t::kScreenPartJoin;
    }
    then_text += a;
    now_text += b;
  };
  auto size = [](const ScriptScreen& s) {
    return std::to_string(s.area.width) + t::kScreenSize + std::to_string(s.area.height);
  };
  auto origin = [](const ScriptScreen& s) {
    return t::kScreenOrigin + std::to_string(s.area.left) + "," + std::to_string(s.area.top);
  };
  auto dpi = [](const ScriptScreen& s) { return std::to_string(s.dpi) + t::kScreenDpi; };
  const ScreenRect& a = recorded.area;
  const ScreenRect& b = now.area;
  part(a.width != b.width || a.height != b.height, size(recorded), size(now));
  part(a.left != b.left || a.top != b.top, origin(recorded), origin(now));
  part(recorded.dpi != now.dpi, dpi(recorded), dpi(now));
  if (then_text.empty()) return "";
  return t::kRecordedOn + then_text + t::kScreenNow + now_text;
}

}  // namespace qzr
