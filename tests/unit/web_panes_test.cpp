// The web panes: the host setting, the once-only loads and the small pane's styling.
#include <gtest/gtest.h>

#include "main_window_fixture.h"
#include "ini/ini_file.h"
#include "options/web_panes.h"
#include "state/program_state.h"

namespace qzr::testing {
namespace {

// Adds the two panes, looked up by control name on each call; the tests ask for them only after
// start().
class WebPanes : public MainWindowTest {
 protected:
  headless::HeadlessControl& small() { return control("wb_gg1"); }
  headless::HeadlessControl& large() { return control("WB_gg"); }
};

TEST(WebHost, OnlyHttpAndHttpsHostsAreTaken) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://example.org", "https://example.org"},
      {"http://127.0.0.1:8080/", "http://127.0.0.1:8080"},
      {"  HTTPS://Example.org//  ", "HTTPS://Example.org"},
      {"", nullptr},
      {"example.org", nullptr},
      {"file:///C:/x", nullptr},
      {"javascript:alert(1)", nullptr},
      {"https://", nullptr},
      {"https://a b", nullptr},
  };
  for (const auto& [value, expected] : cases) {
    // Declared first, so it is destroyed last: the folder is removed only after the platform and
    // the ini that use it are gone.
    testing::TempFolder folder;
    headless::HeadlessPlatform p(folder.path() + "/QZR.exe");
    folder.put("option.ini", std::string("[web]\r\nhost=") + value + "\r\n");
    IniFile ini(p.files(), p.codec(), folder.file("option.ini"));
    auto host = web_host(ini);
    // A null pointer must not reach the std::string constructor, so the refused values take the
    // other branch.
    if (expected) {
      EXPECT_EQ(host, std::optional<std::string>(expected)) << value;
    } else {
      EXPECT_FALSE(host.has_value()) << value;
    }
  }
}

TEST_F(WebPanes, SmallPaneLoadsOnceAboutASecondAfterStart) {
  put_ini("option.ini", "[web]\r\nhost=http://127.0.0.1:8000\r\n");
  start();
  platform().run_until(999);
  EXPECT_TRUE(small().navigations().empty());
  // Far enough past the first load that a timer still repeating each second would show up as extra
  // entries in the exact comparison below.
  platform().run_until(5000);
  EXPECT_EQ(small().navigations(), (std::vector<std::string>{"http://127.0.0.1:8000/other1/gg1.html"}));
  EXPECT_TRUE(large().navigations().empty());
}

TEST_F(WebPanes, LargePaneLoadsTheFirstTimeItsTabOpensOnly) {
  put_ini("option.ini", "[web]\r\nhost=https://example.org\r\n");
  start();
  platform().select(control("PageControl1"), 1);
  EXPECT_TRUE(large().navigations().empty());
  platform().select(control("PageControl1"), 2);
  // Leaving the tab makes the next select a real second visit, which must not load the page again.
  platform().select(control("PageControl1"), 0);
  platform().select(control("PageControl1"), 2);
  EXPECT_EQ(large().navigations(), (std::vector<std::string>{"https://example.org/other1/gg.html"}));
  EXPECT_TRUE(window().state.gg_loaded);
}

TEST_F(WebPanes, WithoutAHostNothingIsAskedFor) {
  start();
  platform().run_until(3000);
  platform().select(control("PageControl1"), 2);
  EXPECT_TRUE(small().navigations().empty());
  EXPECT_TRUE(large().navigations().empty());
  // The tick stops the timer even when there was no host to load.
  EXPECT_FALSE(window().Timer1->enabled());
}

TEST_F(WebPanes, EveryCompletedDocumentStylesTheSmallPaneOnly) {
  start();
  platform().document_complete(small(), false);  // no body yet: skipped without a message
  EXPECT_TRUE(small().document_properties().empty());
  platform().document_complete(small());
  platform().document_complete(large());
  const std::map<std::string, std::string> styled = {
      {"Body.Scroll", "no"}, {"Body.style.border", "none"}, {"Body.Style.margin", "0px"}};
  // Whole maps are compared, so a property set beyond these three fails too.
  EXPECT_EQ(small().document_properties(), styled);
  EXPECT_TRUE(large().document_properties().empty());
  EXPECT_TRUE(platform().boxes().empty());
}

// Lets a test call the handlers directly: the page is a plain field, navigations land in headless
// panes, and timer stops are only counted.
struct FakeWebPanesView final : WebPanesView {
  explicit FakeWebPanesView(Platform& platform) : window(platform.ui().create_form({.window_class = "Fake"})) {}
  int page_index() override { return page; }
  void navigate_small_pane(const std::string& url) override { small.navigate(url); }
  void navigate_large_pane(const std::string& url) override { large.navigate(url); }
  bool set_small_pane_property(const std::vector<std::string>& path, const std::string& value) override {
    return small.set_document_property(path, value);
  }
  void stop_small_pane_timer() override { ++timer_stops; }

  // Must stay above the two panes: members initialise in declaration order, and both references
  // come from window->add.
  std::unique_ptr<Form> window;
  Control& small = window->add({.kind = ControlKind::WebPane, .name = "small"});
  Control& large = window->add({.kind = ControlKind::WebPane, .name = "large"});
  int page = 0;
  int timer_stops = 0;
};

TEST_F(WebPanes, TheLargePaneIsAskedForOnceEvenWhenTheFirstVisitHadNoHost) {
  ProgramState state;
  state.option_ini = std::make_unique<IniFile>(platform().files(), platform().codec(), folder.file("option.ini"));
  FakeWebPanesView view(platform());
  auto& large_pane = static_cast<headless::HeadlessControl&>(view.large);
  view.page = 1;
  PageControl1Change(state, view);
  EXPECT_FALSE(state.gg_loaded);
  view.page = 2;
  PageControl1Change(state, view);
  // The visit counts as the one load although no host was set, which is why the next call
  // navigates nowhere.
  EXPECT_TRUE(state.gg_loaded);
  // Written after state.option_ini was built; the small pane's URL below shows that the handlers
  // see the new host.
  put_ini("option.ini", "[web]\r\nhost=https://example.org\r\n");
  PageControl1Change(state, view);
  EXPECT_TRUE(large_pane.navigations().empty());

  // The small pane does not depend on gg_loaded, so its tick still loads.
  Timer1Timer(state, view);
  EXPECT_EQ(static_cast<headless::HeadlessControl&>(view.small).navigations(),
            (std::vector<std::string>{"https://example.org/other1/gg1.html"}));
  EXPECT_EQ(view.timer_stops, 1);
}

}  // namespace
}  // namespace qzr::testing
