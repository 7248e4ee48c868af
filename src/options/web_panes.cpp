/*
 * Turns the configured host into page addresses and decides when each pane loads. Both loaders
 * read the host afresh from the option ini and skip navigation when it is unusable.
 */
#include "options/web_panes.h"

#include "core/text.h"
#include "ini/ini_file.h"
#include "platform/ui.h"
#include "state/option_keys.h"
#include "state/program_state.h"

namespace qzr {

std::optional<std::string> web_host(IniFile& option_ini) {
  std::string host = trim(option_ini.read_string(option_keys::kWebHost.section, option_keys::kWebHost.key, ""));
  const std::string lower = to_lower_ascii(host);
  // The scheme's length doubles as the index where the host starts; ASCII lowering keeps lengths
  // equal, so it fits the original text too.
  const size_t scheme = lower.starts_with("https://") ? 8 : lower.starts_with("http://") ? 7 : 0;
  if (scheme == 0 || host.size() == scheme) return std::nullopt;
  for (unsigned char c : host)
    if (c <= ' ') return std::nullopt;
  while (host.size() > scheme && host.back() == '/') host.pop_back();
  if (host.size() == scheme) return std::nullopt;
  return host;
}

void Timer1Timer(ProgramState& state, WebPanesView& view) {
  if (auto host = web_host(*state.option_ini)) view.navigate_small_pane(*host + kSmallPanePath);
  // Stops the timer even when no host was found.
  view.stop_small_pane_timer();
}

void PageControl1Change(ProgramState& state, WebPanesView& view) {
  if (view.page_index() != 2 || state.gg_loaded) return;
  if (auto host = web_host(*state.option_ini)) view.navigate_large_pane(*host + kLargePanePath);
  // Set with or without a host, so later page changes do not try again.
  state.gg_loaded = true;
}

void WB_ggDocumentComplete(WebPanesView& view) {
  // Skipped quietly while the small pane has no document body yet.
  if (!view.set_small_pane_property({"Body", "Scroll"}, "no")) return;
  view.set_small_pane_property({"Body", "style", "border"}, "none");
  view.set_small_pane_property({"Body", "Style", "margin"}, "0px");
}

}  // namespace qzr
