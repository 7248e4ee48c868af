#include "options/web_panes.h"

#include "app/main_window.h"
#include "core/text.h"
#include "ini/ini_file.h"

namespace qzr {

std::optional<std::string> web_host(IniFile& option_ini) {
  std::string host = trim(option_ini.read_string("web", "host", ""));
  const std::string lower = to_lower_ascii(host);
  const size_t scheme = lower.starts_with("https://") ? 8 : lower.starts_with("http://") ? 7 : 0;
  if (scheme == 0 || host.size() == scheme) return std::nullopt;
  for (unsigned char c : host)
    if (c <= ' ') return std::nullopt;
  while (host.size() > scheme && host.back() == '/') host.pop_back();
  if (host.size() == scheme) return std::nullopt;
  return host;
}

void Timer1Timer(TForm_mainb& main) {
  if (auto host = web_host(*main.state.option_ini)) main.wb_gg1->navigate(*host + kSmallPanePath);
  main.Timer1->set_enabled(false);
}

void PageControl1Change(TForm_mainb& main) {
  if (main.PageControl1->position() != 2 || main.state.gg_loaded) return;
  if (auto host = web_host(*main.state.option_ini)) main.WB_gg->navigate(*host + kLargePanePath);
  main.state.gg_loaded = true;
}

void WB_ggDocumentComplete(TForm_mainb& main) {
  // Skipped quietly while the small pane has no document body yet.
  Control& pane = *main.wb_gg1;
  if (!pane.set_document_property({"Body", "Scroll"}, "no")) return;
  pane.set_document_property({"Body", "style", "border"}, "none");
  pane.set_document_property({"Body", "Style", "margin"}, "0px");
}

}  // namespace qzr
