#pragma once
// The two web panes: the small one loads once a second after start, the large one the first
// time its tab is opened; every completed document restyles the small pane to fit its strip.
#include <optional>
#include <string>
#include <vector>

namespace qzr {

class IniFile;
struct ProgramState;

// What the web panes ask of the main window.
class WebPanesView {
 public:
  // The index of the main window's page that is shown.
  virtual int page_index() = 0;
  virtual void navigate_small_pane(const std::string& url) = 0;
  virtual void navigate_large_pane(const std::string& url) = 0;
  // A property of the small pane's document, by its path from the document; false while the
  // pane has no such object.
  virtual bool set_small_pane_property(const std::vector<std::string>& path, const std::string& value) = 0;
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
