// The web panes against a server of the test's own: with option.ini [web] host naming it, the
// small pane asks for its page about a second after start, the large pane when the third tab is
// first opened and never again; with no usable host nothing is asked for at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "driver/cp936.h"
#include "driver/handled.h"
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
// How long a check that no request comes looks at least, after the program has done what would
// have made one: the browser control connects from threads of its own, some time after it was
// asked to navigate.
constexpr auto kQuietFor = 3s;

// Opens a tab and returns once the program's handler of the change has returned (the selection
// changes in the click's handler, before the program is told).
::testing::AssertionResult open_tab(QzrProcess& qzr, HWND tabs, int index) {
  if (!click_tab(tabs, index)) return ::testing::AssertionFailure() << "tab " << index << " does not open";
  if (!posts_handled(qzr)) return ::testing::AssertionFailure() << "the program stopped handling messages";
  return ::testing::AssertionSuccess();
}

// True when cond() holds at every look until the test's clock reaches `until`.
bool holds_until(const std::function<bool()>& cond, int64_t until) {
  const double left = qpc_ms(qpc_now(), until);
  return holds_for(cond, std::chrono::milliseconds(left > 0 ? static_cast<int64_t>(left) : 0));
}

int64_t qpc_after(int64_t from, std::chrono::milliseconds ms) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return from + ms.count() * f.QuadPart / 1000;
}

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
  // The timer ticks a second after the window was made, which is after the start and before the
  // window was seen. The bounds are loose: a loaded machine starts the program late and sees its
  // window late; the upper one still tells a pane that waits for something else.
  const double after_start = qpc_ms(start, small.qpc), after_shown = qpc_ms(shown, small.qpc);
  std::printf("small pane's request %.0f ms after the program was started, %.0f ms after its window was seen\n",
              after_start, after_shown);
  EXPECT_GE(after_start, 900.0);
  EXPECT_LE(after_shown, 6000.0);
  EXPECT_TRUE(server.requests_for(kLargePage).empty()) << "the large pane loads before its tab is opened";

  HWND tabs = qzr.control("PageControl1");
  ASSERT_TRUE(tabs) << "no PageControl1";
  const int64_t opened = qpc_now();
  ASSERT_TRUE(open_tab(qzr, tabs, kMoreTab));
  ASSERT_TRUE(wait_until([&] { return !server.requests_for(kLargePage).empty(); }))
      << "opening the third tab asks for nothing: " << server.log_text() << "; WB_gg is a window of class "
      << win32::narrow(class_name(qzr.control("WB_gg")));
  const int64_t large = server.requests_for(kLargePage).front().qpc;
  EXPECT_GT(large, opened);

  // Away and back: the page is not asked for again, and the small pane stays as it is. A request
  // made by the second opening would come about as long after it as the first one did: the
  // look lasts three times that, and kQuietFor at least.
  ASSERT_TRUE(open_tab(qzr, tabs, kClickerTab));
  ASSERT_TRUE(open_tab(qzr, tabs, kMoreTab));
  const auto latency = std::chrono::milliseconds(static_cast<int64_t>(qpc_ms(opened, large)));
  EXPECT_TRUE(holds_until(
      [&] { return server.requests_for(kLargePage).size() == 1 && server.requests_for(kSmallPage).size() == 1; },
      qpc_after(qpc_now(), std::max<std::chrono::milliseconds>(kQuietFor, 3 * latency))))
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
  ASSERT_TRUE(qzr.main_window()) << qzr.state();
  // The window was made before it was seen, and the one-second timer with it.
  const int64_t shown = qpc_now();
  ASSERT_TRUE(qzr.wait_ready()) << qzr.state();
  HWND tabs = qzr.control("PageControl1");
  ASSERT_TRUE(tabs) << "no PageControl1";
  ASSERT_TRUE(open_tab(qzr, tabs, kMoreTab));
  // Any connection counts, so that a host wrongly taken as a web address shows, whatever the
  // protocol the control then speaks. The look lasts until kQuietFor after the tab's handler and
  // after the timer's tick.
  const int64_t until = std::max(qpc_after(qpc_now(), kQuietFor), qpc_after(shown, 1s + kQuietFor));
  EXPECT_TRUE(holds_until([&] { return server.connection_count() == 0; }, until)) << server.log_text();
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
