// The web panes against a server of the test's own: with option.ini [web] host naming it, the
// small pane asks for its page about a second after start, the large pane when the third tab is
// first opened and never again; with no usable host nothing is asked for at all.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "driver/cp936.h"
#include "driver/http_server.h"
#include "driver/qzr_process.h"
#include "driver/settle.h"
#include "driver/tab_control.h"
#include "driver/target_window.h"  // qpc_now, qpc_ms
#include "driver/windows_of.h"
#include "platform/win32/wide.h"

namespace qzr::e2e {
namespace {

const std::string kSmallPage = "/other1/gg1.html";
const std::string kLargePage = "/other1/gg.html";
constexpr int kClickerTab = 0, kMoreTab = 2;

// option.ini with [web] host := host, "{port}" replaced by the server's port; no [web] section
// when host is null.
std::string option_ini(const char* host, int port) {
  std::string ini = "[autotask]\r\nx=0\r\n";
  if (!host) return ini;
  std::string value = host;
  if (auto at = value.find("{port}"); at != std::string::npos) value.replace(at, 6, std::to_string(port));
  return ini + "[web]\r\nhost=" + value + "\r\n";
}

struct HostCase {
  const char* name;
  const char* host;
};

void PrintTo(const HostCase& c, std::ostream* os) { *os << c.name; }

class WebPanesLoad : public testing::TestWithParam<HostCase> {};

TEST_P(WebPanesLoad, SmallPaneAfterASecondLargePaneOnceOnItsTab) {
  HttpServer server;
  const int64_t start = qpc_now();
  QzrProcess qzr({{"option.ini", to_cp936(option_ini(GetParam().host, server.port()))}});
  ASSERT_TRUE(qzr.main_window()) << qzr.state();
  const int64_t shown = qpc_now();
  ASSERT_TRUE(qzr.wait_ready()) << qzr.state();

  ASSERT_TRUE(wait_until([&] { return !server.requests_for(kSmallPage).empty(); }))
      << "the small pane asks for nothing: " << server.log_text();
  const HttpRequest small = server.requests_for(kSmallPage).front();
  // The timer ticks a second after the window was made (here the program is ready about 0.1 s
  // after its start); the bounds are loose, for a slow machine.
  const double after_start = qpc_ms(start, small.qpc);
  std::printf("small pane's request %.0f ms after the program was started, %.0f ms after its window was seen\n",
              after_start, qpc_ms(shown, small.qpc));
  EXPECT_GE(after_start, 500.0);
  EXPECT_LE(after_start, 5000.0);
  EXPECT_TRUE(server.requests_for(kLargePage).empty()) << "the large pane loads before its tab is opened";

  HWND tabs = qzr.control("PageControl1");
  ASSERT_TRUE(tabs) << "no PageControl1";
  const int64_t opened = qpc_now();
  ASSERT_TRUE(click_tab(tabs, kMoreTab)) << "the third tab does not open";
  ASSERT_TRUE(wait_until([&] { return !server.requests_for(kLargePage).empty(); }))
      << "opening the third tab asks for nothing: " << server.log_text() << "; WB_gg is a window of class "
      << win32::narrow(class_name(qzr.control("WB_gg")));
  EXPECT_GT(server.requests_for(kLargePage).front().qpc, opened);

  // Away and back: the page is not asked for again, and the small pane stays as it is.
  ASSERT_TRUE(click_tab(tabs, kClickerTab));
  ASSERT_TRUE(click_tab(tabs, kMoreTab));
  EXPECT_TRUE(holds_for(
      [&] { return server.requests_for(kLargePage).size() == 1 && server.requests_for(kSmallPage).size() == 1; },
      3s))
      << server.log_text();
  for (const auto& r : server.requests()) {
    EXPECT_EQ(r.method, "GET") << server.log_text();
    EXPECT_TRUE(r.path == kSmallPage || r.path == kLargePage) << server.log_text();
  }
  EXPECT_TRUE(qzr.alive());
  EXPECT_TRUE(qzr.message_boxes().empty()) << qzr.state();
}

const HostCase kLoading[] = {
    {"Http", "http://127.0.0.1:{port}"},
    // The scheme in any letter case; a trailing '/' is not doubled in front of the page's path.
    {"UpperCaseSchemeTrailingSlash", "HTTP://127.0.0.1:{port}/"},
};

INSTANTIATE_TEST_SUITE_P(Hosts, WebPanesLoad, testing::ValuesIn(kLoading),
                         [](const auto& info) { return std::string(info.param.name); });

class WebPanesNoHost : public testing::TestWithParam<HostCase> {};

TEST_P(WebPanesNoHost, AskForNothing) {
  HttpServer server;
  QzrProcess qzr({{"option.ini", to_cp936(option_ini(GetParam().host, server.port()))}});
  ASSERT_TRUE(qzr.wait_ready()) << qzr.state();
  HWND tabs = qzr.control("PageControl1");
  ASSERT_TRUE(tabs) << "no PageControl1";
  ASSERT_TRUE(click_tab(tabs, kMoreTab)) << "the third tab does not open";
  // Any connection counts, so that a host wrongly taken as a web address shows, whatever the
  // protocol the control then speaks.
  // From before the one-second timer's tick (the program is ready well within a second here) to
  // after it, with the third tab open.
  EXPECT_TRUE(holds_for([&] { return server.connection_count() == 0; }, 3s)) << server.log_text();
  EXPECT_TRUE(qzr.alive());
  EXPECT_TRUE(qzr.message_boxes().empty()) << qzr.state();
}

// Malformed addresses that the browser control would still turn into requests to the server (it
// reads http:\\ as http://, and sends a blank as %20), so a host setting taken too readily
// shows here. (An ftp address or one without a scheme makes no request reliably enough to tell.)
const HostCase kRefused[] = {
    {"NoWebSection", nullptr},  // the program runs on with blank panes, and says nothing
    {"BackslashesForSlashes", "http:\\\\127.0.0.1:{port}"},
    {"BlankInside", "http://127.0.0.1:{port}/ x"},
};

INSTANTIATE_TEST_SUITE_P(Hosts, WebPanesNoHost, testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qzr::e2e
