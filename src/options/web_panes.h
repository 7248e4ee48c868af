#pragma once
// The two web panes: the small one loads once a second after start, the large one the first
// time its tab is opened; every completed document restyles the small pane to fit its strip.
#include <optional>
#include <string>

namespace qzr {

class Control;
class IniFile;
struct ProgramState;

// What the web panes ask of the main window.
class WebPanesView {
 public:
  // The index of the main window's page that is shown.
  virtual int page_index() = 0;
  virtual Control& small_pane() = 0;
  virtual Control& large_pane() = 0;
  // The small pane loads once: its timer stops after the first tick.
  virtual void stop_small_pane_timer() = 0;

 protected:
  ~WebPanesView() = default;
};

inline constexpr const char* kSmallPanePath = "/other1/gg1.html";
inline constexpr const char* kLargePanePath = "/other1/gg.html";

// option.ini [web] host: an http or https address without a trailing '/'. Nothing when the
// key is missing, empty or anything else, and then no page is ever asked for.
std::optional<std::string> web_host(IniFile& option_ini);

void Timer1Timer(ProgramState& state, WebPanesView& view);
void PageControl1Change(ProgramState& state, WebPanesView& view);
void WB_ggDocumentComplete(WebPanesView& view);

}  // namespace qzr
