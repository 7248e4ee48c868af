#pragma once
// The two web panes: the small one loads once a second after start, the large one the first
// time its tab is opened; every completed document restyles the small pane to fit its strip.
#include <optional>
#include <string>

namespace qzr {

class IniFile;
class TForm_mainb;

inline constexpr const char* kSmallPanePath = "/other1/gg1.html";
inline constexpr const char* kLargePanePath = "/other1/gg.html";

// option.ini [web] host: an http or https address without a trailing '/'. Nothing when the
// key is missing, empty or anything else, and then no page is ever asked for.
std::optional<std::string> web_host(IniFile& option_ini);

void Timer1Timer(TForm_mainb& main);
void PageControl1Change(TForm_mainb& main);
void WB_ggDocumentComplete(TForm_mainb& main);

}  // namespace qzr
