// MH.DLL and KH.DLL in the test's own process: windows of the test receive what the libraries
// post while injected mouse and key input passes through the system's low-level hooks.
//
// The test installs low-level hooks of its own before the libraries' hooks, so the system calls
// them after the libraries' ones, through the libraries' CallNextHookEx. Once the test's hooks
// have seen an event, the libraries have handled it and posted what they post; a message posted
// after that and handled by the window proves that everything posted before it was handled too.
#include <windows.h>
#include <windowsx.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <future>
#include <initializer_list>
#include <map>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/win32/hook_libraries.h"

namespace qzr::win32 {
namespace {

constexpr UINT kBase = kMouseHookBaseMessage;
constexpr UINT kSentinel = WM_APP + 7;
constexpr DWORD kTimeoutMs = 10000;
constexpr wchar_t kMainWindowClass[] = L"TForm_mainb";
constexpr wchar_t kOtherWindowClass[] = L"QzrHooksTestOther";
constexpr RECT kWindowRect = {200, 150, 800, 550};

// ---------------------------------------------------------------------------------------------
// What the windows received

struct Received {
  HWND window;
  UINT msg;
  WPARAM wparam;
  LPARAM lparam;
};

// The windows may live on a helper thread; the log is shared.
std::mutex g_log_mutex;
std::vector<Received> g_log;

bool is_logged(UINT msg) {
  return msg >= WM_USER || (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) ||
         (msg >= WM_LBUTTONDOWN && msg <= WM_MOUSELAST && msg != WM_MOUSEWHEEL);
}

LRESULT CALLBACK logging_window_proc(HWND window, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (is_logged(msg)) {
    std::lock_guard<std::mutex> lock(g_log_mutex);
    g_log.push_back({window, msg, wparam, lparam});
  }
  // Alt + letter would otherwise ask the window for a menu it does not have.
  if (msg == WM_SYSCOMMAND && (wparam & 0xFFF0) == SC_KEYMENU) return 0;
  return DefWindowProcW(window, msg, wparam, lparam);
}

std::vector<Received> log_of(HWND window) {
  std::lock_guard<std::mutex> lock(g_log_mutex);
  std::vector<Received> of;
  for (const auto& r : g_log)
    if (r.window == window) of.push_back(r);
  return of;
}

void clear_log() {
  std::lock_guard<std::mutex> lock(g_log_mutex);
  g_log.clear();
}

// Handles this thread's messages until done() holds or the time-out has passed.
bool pump_until(const std::function<bool()>& done, DWORD timeout_ms = kTimeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (done()) return true;
    if (GetTickCount() - start > timeout_ms) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

bool received(HWND window, UINT msg, WPARAM wparam) {
  for (const auto& r : log_of(window))
    if (r.msg == msg && r.wparam == wparam) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
// The test's own low-level hooks, called after the libraries' hooks

struct ButtonSeen {
  WPARAM kind;
  POINT pt;
  DWORD time;
};
struct KeySeen {
  WPARAM kind;
  DWORD vk;
  DWORD time;
};
// Written and read on the main thread only: the hooks run on the thread that installed them.
std::vector<ButtonSeen> g_buttons_seen;  // every mouse event except moves
std::vector<KeySeen> g_keys_seen;

LRESULT CALLBACK watch_mouse(int code, WPARAM wparam, LPARAM lparam) {
  if (code >= 0 && wparam != WM_MOUSEMOVE) {
    const auto& e = *reinterpret_cast<const MSLLHOOKSTRUCT*>(lparam);
    g_buttons_seen.push_back({wparam, e.pt, e.time});
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

LRESULT CALLBACK watch_keys(int code, WPARAM wparam, LPARAM lparam) {
  if (code >= 0) {
    const auto& e = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lparam);
    g_keys_seen.push_back({wparam, e.vkCode, e.time});
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

// Waits until the test's hooks have seen `buttons` mouse events and `keys` key events, then
// until each window has handled a message posted after them.
::testing::AssertionResult settle(size_t buttons, size_t keys, std::initializer_list<HWND> windows) {
  if (!pump_until([&] { return g_buttons_seen.size() >= buttons && g_keys_seen.size() >= keys; }))
    return ::testing::AssertionFailure()
           << "the test's own hooks saw " << g_buttons_seen.size() << " of " << buttons
           << " mouse events and " << g_keys_seen.size() << " of " << keys
           << " key events: a hook before them ended the chain";
  static WPARAM serial = 0;
  const WPARAM mark = ++serial;
  for (HWND window : windows) PostMessageW(window, kSentinel, mark, 0);
  for (HWND window : windows)
    if (!pump_until([&] { return received(window, kSentinel, mark); }))
      return ::testing::AssertionFailure() << "a window did not handle the message posted last";
  return ::testing::AssertionSuccess();
}

void drain() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void forget_everything() {
  drain();
  clear_log();
  g_buttons_seen.clear();
  g_keys_seen.clear();
}

// ---------------------------------------------------------------------------------------------
// Injected input

void send(const INPUT& input) { ASSERT_EQ(SendInput(1, const_cast<INPUT*>(&input), sizeof input), 1u); }

// The pointer moves with the event itself. A separate SetCursorPos is not enough under Wine:
// a late pointer report from the X server can put the pointer back before the next event.
// time 0: the system stamps the event; otherwise the event carries this time stamp.
void mouse_at(POINT p, DWORD flags, DWORD time = 0, DWORD data = 0) {
  const LONG left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const LONG width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
  input.mi.time = time;
  input.mi.mouseData = data;
  // Rounded up: the system's scaling back to pixels, rounded or cut, then gives the pixel.
  input.mi.dx = static_cast<LONG>(((p.x - left) * 65536LL + width - 1) / width);
  input.mi.dy = static_cast<LONG>(((p.y - top) * 65536LL + height - 1) / height);
  send(input);
}

void nudge(LONG dx, LONG dy) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = MOUSEEVENTF_MOVE;
  input.mi.dx = dx;
  input.mi.dy = dy;
  send(input);
}

void key(WORD vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  send(input);
}

void press(WORD vk) {
  key(vk, false);
  key(vk, true);
}

POINT inside(LONG x, LONG y) { return {kWindowRect.left + x, kWindowRect.top + y}; }

// ---------------------------------------------------------------------------------------------
// What the mouse library posted

struct MouseReport {
  UINT msg;
  LONG x;
  LONG y;
  DWORD time;
  bool operator==(const MouseReport&) const = default;
};

void PrintTo(const MouseReport& r, std::ostream* out) {
  *out << "{" << r.msg << " at " << r.x << "," << r.y << " t=" << r.time << "}";
}

MouseReport report(UINT msg, POINT p, DWORD time) { return {msg, p.x, p.y, time}; }

std::vector<MouseReport> mouse_reports(HWND window, UINT base = kBase) {
  std::vector<MouseReport> reports;
  for (const auto& r : log_of(window))
    if (r.msg >= base && r.msg <= base + 4)
      reports.push_back({r.msg, GET_X_LPARAM(r.lparam), GET_Y_LPARAM(r.lparam),
                         static_cast<DWORD>(r.wparam)});
  return reports;
}

// ---------------------------------------------------------------------------------------------
// What the key library posted, by the registered names "1" .. "1199"

struct KeyReport {
  int name;
  WPARAM vk;
  DWORD time;
  bool operator==(const KeyReport&) const = default;
};

void PrintTo(const KeyReport& r, std::ostream* out) {
  *out << "{\"" << r.name << "\" vk=" << r.vk << " t=" << r.time << "}";
}

const std::map<UINT, int>& key_names() {
  static const std::map<UINT, int> names = [] {
    std::map<UINT, int> by_msg;
    for (int n = 1; n < 1200; ++n) by_msg[RegisterWindowMessageW(std::to_wstring(n).c_str())] = n;
    return by_msg;
  }();
  return names;
}

std::vector<KeyReport> key_reports(HWND window) {
  std::vector<KeyReport> reports;
  for (const auto& r : log_of(window)) {
    const auto name = key_names().find(r.msg);
    if (name != key_names().end())
      reports.push_back({name->second, r.wparam, static_cast<DWORD>(r.lparam)});
  }
  return reports;
}

int group_of(WPARAM kind) {
  switch (kind) {
    case WM_KEYDOWN: return 0;
    case WM_KEYUP: return 1;
    case WM_SYSKEYDOWN: return 2;
    case WM_SYSKEYUP: return 3;
  }
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Windows

void register_classes() {
  for (const wchar_t* name : {kMainWindowClass, kOtherWindowClass}) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = logging_window_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = name;
    RegisterClassW(&wc);
  }
}

// Topmost whether shown or not, so that a window made later comes first in the window order.
HWND create_window(const wchar_t* window_class, bool shown) {
  const RECT& r = kWindowRect;
  return CreateWindowExW(WS_EX_TOPMOST, window_class, L"hooks test",
                         WS_POPUP | (shown ? WS_VISIBLE : 0), r.left, r.top, r.right - r.left,
                         r.bottom - r.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// A window on a thread of its own, which handles its messages until the object goes.
class WindowOnOtherThread {
 public:
  explicit WindowOnOtherThread(const wchar_t* window_class) {
    std::promise<std::pair<HWND, DWORD>> created;
    auto ready = created.get_future();
    thread_ = std::thread([&created, window_class] {
      const HWND window = create_window(window_class, false);
      created.set_value({window, GetCurrentThreadId()});
      MSG msg;
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
      DestroyWindow(window);
    });
    std::tie(window_, thread_id_) = ready.get();
  }
  ~WindowOnOtherThread() {
    PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
    thread_.join();
  }
  HWND window() const { return window_; }

 private:
  std::thread thread_;
  HWND window_ = nullptr;
  DWORD thread_id_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Fixture

class HookLibrariesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    register_classes();
    key_names();
    try {
      libraries_ = new HookLibraries();
    } catch (const std::exception& e) {
      load_error_ = e.what();
    }
  }
  static void TearDownTestSuite() {
    delete libraries_;
    libraries_ = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(libraries_, nullptr) << load_error_;
    // Before the libraries' hooks: the system calls these after them.
    watch_mouse_ = SetWindowsHookExW(WH_MOUSE_LL, watch_mouse, GetModuleHandleW(nullptr), 0);
    watch_keys_ = SetWindowsHookExW(WH_KEYBOARD_LL, watch_keys, GetModuleHandleW(nullptr), 0);
    ASSERT_NE(watch_mouse_, nullptr);
    ASSERT_NE(watch_keys_, nullptr);
    forget_everything();
  }

  void TearDown() override {
    if (libraries_) {
      libraries_->stop_hook();
      libraries_->disable_hot_key_hook();
    }
    if (watch_mouse_) UnhookWindowsHookEx(watch_mouse_);
    if (watch_keys_) UnhookWindowsHookEx(watch_keys_);
    for (HWND window : windows_) DestroyWindow(window);
    forget_everything();
  }

  const HookLibraries& libraries() const { return *libraries_; }

  // The main window's class, shown on top under the pointer and holding the keyboard focus.
  HWND make_main_window() {
    const HWND window = create_window(kMainWindowClass, true);
    windows_.push_back(window);
    SetForegroundWindow(window);
    SetFocus(window);
    EXPECT_TRUE(pump_until([&] { return GetForegroundWindow() == window; }))
        << "the test window cannot take the foreground";
    return window;
  }

  HWND make_hidden_window(const wchar_t* window_class) {
    const HWND window = create_window(window_class, false);
    windows_.push_back(window);
    return window;
  }

 private:
  static inline HookLibraries* libraries_ = nullptr;
  static inline std::string load_error_;
  HHOOK watch_mouse_ = nullptr;
  HHOOK watch_keys_ = nullptr;
  std::vector<HWND> windows_;
};

// ---------------------------------------------------------------------------------------------
// The libraries as files

std::vector<std::string> export_names(HMODULE module) {
  const auto* base = reinterpret_cast<const BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const auto& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  std::vector<std::string> names;
  if (dir.Size == 0) return names;
  const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
  const auto* name_rvas = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  for (DWORD i = 0; i < exports->NumberOfNames; ++i)
    names.emplace_back(reinterpret_cast<const char*>(base + name_rvas[i]));
  return names;
}

std::set<std::string> imported_libraries(HMODULE module) {
  const auto* base = reinterpret_cast<const BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const auto& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  std::set<std::string> names;
  if (dir.Size == 0) return names;
  for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
       d->Name; ++d) {
    std::string name = reinterpret_cast<const char*>(base + d->Name);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    names.insert(name);
  }
  return names;
}

TEST_F(HookLibrariesTest, ExportPlainNamesAndImportOnlyWindowsLibraries) {
  const std::set<std::string> windows_own = {"KERNEL32.DLL", "USER32.DLL", "MSVCRT.DLL"};
  const struct {
    const char* file;
    HMODULE module;
    std::vector<std::string> exports;
  } cases[] = {
      {"MH.DLL", libraries().mouse_library(), {"StartHook", "StopHook"}},
      {"KH.DLL", libraries().key_library(), {"DisableHotKeyHook", "EnableHotKeyHook"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(export_names(c.module), c.exports);
    for (const auto& name : imported_libraries(c.module))
      EXPECT_TRUE(windows_own.count(name)) << "imports " << name;
  }
}

// ---------------------------------------------------------------------------------------------
// MH.DLL

TEST_F(HookLibrariesTest, MouseHookReportsLeftAndRightButtonsWithPointerAndTime) {
  const HWND window = make_main_window();
  ASSERT_TRUE(libraries().start_hook(window, kBase));

  const POINT a = inside(40, 50);
  const POINT b = inside(170, 90);
  mouse_at(a, MOUSEEVENTF_LEFTDOWN);
  mouse_at(a, MOUSEEVENTF_LEFTUP);
  nudge(60, 30);  // moves are not reported
  mouse_at(b, 0);
  mouse_at(b, MOUSEEVENTF_RIGHTDOWN);
  mouse_at(b, MOUSEEVENTF_RIGHTUP);
  mouse_at(b, MOUSEEVENTF_MIDDLEDOWN);  // the middle button and the wheel: messages of their own
  mouse_at(b, MOUSEEVENTF_MIDDLEUP);
  mouse_at(b, MOUSEEVENTF_WHEEL, 0, WHEEL_DELTA);
  ASSERT_TRUE(settle(7, 0, {window}));

  ASSERT_EQ(g_buttons_seen.size(), 7u);
  const auto time = [](size_t i) { return g_buttons_seen[i].time; };
  EXPECT_EQ(mouse_reports(window),
            (std::vector<MouseReport>{report(kBase + 0, a, time(0)), report(kBase + 1, a, time(1)),
                                      report(kBase + 2, b, time(2)), report(kBase + 3, b, time(3))}));

  // The clicks went on to the window under the pointer.
  EXPECT_TRUE(pump_until([&] {
    return received(window, WM_LBUTTONDOWN, MK_LBUTTON) && received(window, WM_LBUTTONUP, 0) &&
           received(window, WM_RBUTTONDOWN, MK_RBUTTON) && received(window, WM_RBUTTONUP, 0);
  }));
}

enum class Between { kNothing, kRightClick, kMiddleClick, kPointerWanders };

struct DoubleClickCase {
  const char* name;
  LONG dx, dy;  // second down relative to the first
  DWORD dt;     // ms from the first down to the second
  Between between;
  bool double_click;
};

TEST_F(HookLibrariesTest, MouseHookRecognisesDoubleClicksByTheSystemsTimeAndRectangle) {
  const DWORD limit = GetDoubleClickTime();
  const LONG half_w = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
  const LONG half_h = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  const DoubleClickCase cases[] = {
      {"same point soon after", 0, 0, 120, Between::kNothing, true},
      {"just within the time", 0, 0, limit - 1, Between::kNothing, true},
      {"at the time limit", 0, 0, limit, Between::kNothing, false},
      {"long after", 0, 0, 10 * limit, Between::kNothing, false},
      {"right edge of the rectangle", half_w, 0, 120, Between::kNothing, true},
      {"left edge of the rectangle", -half_w, 0, 120, Between::kNothing, true},
      {"top edge of the rectangle", 0, -half_h, 120, Between::kNothing, true},
      {"corner of the rectangle", half_w, half_h, 120, Between::kNothing, true},
      {"right of the rectangle", half_w + 1, 0, 120, Between::kNothing, false},
      {"below the rectangle", 0, half_h + 1, 120, Between::kNothing, false},
      {"far away", 150, 90, 120, Between::kNothing, false},
      {"right click between", 0, 0, 120, Between::kRightClick, false},
      {"middle click between", 0, 0, 120, Between::kMiddleClick, false},
      {"pointer away and back between", 0, 0, 120, Between::kPointerWanders, true},
  };
  const HWND window = make_main_window();
  ASSERT_TRUE(libraries().start_hook(window, kBase));

  // Explicit time stamps, far enough apart that no case pairs with the one before.
  DWORD t = GetTickCount() + 1000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t += 20 * limit;
    forget_everything();
    const POINT first = inside(300, 200);
    const POINT second = {first.x + c.dx, first.y + c.dy};
    std::vector<MouseReport> expected = {report(kBase + 0, first, t), report(kBase + 1, first, t + 10)};
    size_t events = 4;
    mouse_at(first, MOUSEEVENTF_LEFTDOWN, t);
    mouse_at(first, MOUSEEVENTF_LEFTUP, t + 10);
    switch (c.between) {
      case Between::kNothing:
        break;
      case Between::kRightClick:
        mouse_at(first, MOUSEEVENTF_RIGHTDOWN, t + 20);
        mouse_at(first, MOUSEEVENTF_RIGHTUP, t + 30);
        expected.push_back(report(kBase + 2, first, t + 20));
        expected.push_back(report(kBase + 3, first, t + 30));
        events += 2;
        break;
      case Between::kMiddleClick:
        mouse_at(first, MOUSEEVENTF_MIDDLEDOWN, t + 20);
        mouse_at(first, MOUSEEVENTF_MIDDLEUP, t + 30);
        events += 2;
        break;
      case Between::kPointerWanders:
        mouse_at(inside(500, 350), 0, t + 20);
        break;
    }
    mouse_at(second, MOUSEEVENTF_LEFTDOWN, t + c.dt);
    mouse_at(second, MOUSEEVENTF_LEFTUP, t + c.dt + 10);
    expected.push_back(report(kBase + 0, second, t + c.dt));
    if (c.double_click) expected.push_back(report(kBase + 4, second, t + c.dt));
    expected.push_back(report(kBase + 1, second, t + c.dt + 10));
    ASSERT_TRUE(settle(events, 0, {window}));
    EXPECT_EQ(mouse_reports(window), expected);
  }
}

TEST_F(HookLibrariesTest, MouseHookPairsClicksTwoByTwo) {
  const HWND window = make_main_window();
  ASSERT_TRUE(libraries().start_hook(window, kBase));
  const POINT p = inside(100, 100);
  // Five quick clicks make two double-clicks; the third and fifth clicks start new pairs.
  // The last pair spans the wrap of the 32-bit tick count.
  const DWORD t = 0u - 250u;
  std::vector<MouseReport> expected;
  for (DWORD i = 0; i < 5; ++i) {
    const DWORD down = t + 100 * i, up = down + 20;
    mouse_at(p, MOUSEEVENTF_LEFTDOWN, down);
    mouse_at(p, MOUSEEVENTF_LEFTUP, up);
    expected.push_back(report(kBase + 0, p, down));
    if (i % 2 == 1) expected.push_back(report(kBase + 4, p, down));
    expected.push_back(report(kBase + 1, p, up));
  }
  ASSERT_TRUE(settle(10, 0, {window}));
  EXPECT_EQ(mouse_reports(window), expected);
}

TEST_F(HookLibrariesTest, MouseHookStartedAgainMovesToTheNewWindowWithoutReportingTwice) {
  const HWND first = make_main_window();
  const HWND second = make_hidden_window(kOtherWindowClass);
  ASSERT_TRUE(libraries().start_hook(first, kBase));
  ASSERT_TRUE(libraries().start_hook(second, 2000));

  const POINT p = inside(150, 120);
  mouse_at(p, MOUSEEVENTF_LEFTDOWN);
  mouse_at(p, MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(settle(2, 0, {first, second}));
  EXPECT_EQ(mouse_reports(first), std::vector<MouseReport>{});
  EXPECT_EQ(mouse_reports(second, 2000),
            (std::vector<MouseReport>{report(2000, p, g_buttons_seen[0].time),
                                      report(2001, p, g_buttons_seen[1].time)}));
}

TEST_F(HookLibrariesTest, MouseHookStopsReportingWhenStopped) {
  const HWND window = make_main_window();
  const POINT p = inside(60, 60);
  const auto double_click = [&] {
    for (int i = 0; i < 2; ++i) {
      mouse_at(p, MOUSEEVENTF_LEFTDOWN);
      mouse_at(p, MOUSEEVENTF_LEFTUP);
    }
    mouse_at(p, MOUSEEVENTF_RIGHTDOWN);
    mouse_at(p, MOUSEEVENTF_RIGHTUP);
  };

  ASSERT_TRUE(libraries().start_hook(window, kBase));
  double_click();
  ASSERT_TRUE(settle(6, 0, {window}));
  EXPECT_EQ(mouse_reports(window).size(), 7u);

  EXPECT_TRUE(libraries().stop_hook());
  forget_everything();
  double_click();
  ASSERT_TRUE(settle(6, 0, {window}));
  EXPECT_EQ(mouse_reports(window), std::vector<MouseReport>{});

  // Started again, it reports again.
  ASSERT_TRUE(libraries().start_hook(window, kBase));
  forget_everything();
  mouse_at(p, MOUSEEVENTF_LEFTDOWN);
  mouse_at(p, MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(settle(2, 0, {window}));
  EXPECT_EQ(mouse_reports(window),
            (std::vector<MouseReport>{report(kBase + 0, p, g_buttons_seen[0].time),
                                      report(kBase + 1, p, g_buttons_seen[1].time)}));
}

TEST_F(HookLibrariesTest, MouseHookStartedForNoWindowStopsAndFails) {
  const HWND window = make_main_window();
  const HWND gone = make_hidden_window(kOtherWindowClass);
  DestroyWindow(gone);
  ASSERT_TRUE(libraries().start_hook(window, kBase));
  EXPECT_FALSE(libraries().start_hook(gone, kBase));

  mouse_at(inside(60, 60), MOUSEEVENTF_LEFTDOWN);
  mouse_at(inside(60, 60), MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(settle(2, 0, {window}));
  EXPECT_EQ(mouse_reports(window), std::vector<MouseReport>{});
  EXPECT_FALSE(libraries().stop_hook()) << "no hook should be left to stop";
}

// What the mouse library posted from base + 5 on: the point, and wParam as posted.
struct DataReport {
  UINT offset;
  LONG x;
  LONG y;
  WPARAM wparam;
  bool operator==(const DataReport&) const = default;
};

void PrintTo(const DataReport& r, std::ostream* out) {
  *out << "{base+" << r.offset << " at " << r.x << "," << r.y << " w=0x" << std::hex << r.wparam << std::dec << "}";
}

std::vector<DataReport> data_reports(HWND window) {
  std::vector<DataReport> reports;
  for (const auto& r : log_of(window))
    if (r.msg >= kBase + 5 && r.msg <= kBase + 10)
      reports.push_back({r.msg - kBase, GET_X_LPARAM(r.lparam), GET_Y_LPARAM(r.lparam), r.wparam});
  return reports;
}

TEST_F(HookLibrariesTest, MouseHookReportsMiddleExtraButtonsAndWheelsWithTheirPointAndData) {
  const HWND window = make_main_window();
  ASSERT_TRUE(libraries().start_hook(window, kBase));

  const POINT a = inside(60, 70), b = inside(210, 40), c = inside(330, 250);
  mouse_at(a, MOUSEEVENTF_MIDDLEDOWN);
  mouse_at(b, MOUSEEVENTF_MIDDLEUP);
  mouse_at(a, MOUSEEVENTF_XDOWN, 0, XBUTTON1);
  mouse_at(b, MOUSEEVENTF_XUP, 0, XBUTTON1);
  mouse_at(c, MOUSEEVENTF_XDOWN, 0, XBUTTON2);
  mouse_at(c, MOUSEEVENTF_XUP, 0, XBUTTON2);
  mouse_at(a, MOUSEEVENTF_WHEEL, 0, static_cast<DWORD>(-WHEEL_DELTA));
  mouse_at(b, MOUSEEVENTF_WHEEL, 0, 3 * WHEEL_DELTA);
  mouse_at(c, MOUSEEVENTF_HWHEEL, 0, 60);
  mouse_at(c, MOUSEEVENTF_HWHEEL, 0, static_cast<DWORD>(-240));
  ASSERT_TRUE(settle(10, 0, {window}));
  ASSERT_EQ(g_buttons_seen.size(), 10u);

  // The time stamp for the middle button, as for the left and right; the high word of
  // mouseData for the others.
  const auto time = [](size_t i) { return static_cast<WPARAM>(g_buttons_seen[i].time); };
  const auto high = [](int value) { return static_cast<WPARAM>(MAKEWPARAM(0, static_cast<WORD>(value))); };
  EXPECT_EQ(data_reports(window), (std::vector<DataReport>{
                                      {5, a.x, a.y, time(0)},
                                      {6, b.x, b.y, time(1)},
                                      {7, a.x, a.y, high(XBUTTON1)},
                                      {8, b.x, b.y, high(XBUTTON1)},
                                      {7, c.x, c.y, high(XBUTTON2)},
                                      {8, c.x, c.y, high(XBUTTON2)},
                                      {9, a.x, a.y, high(-WHEEL_DELTA)},
                                      {9, b.x, b.y, high(3 * WHEEL_DELTA)},
                                      {10, c.x, c.y, high(60)},
                                      {10, c.x, c.y, high(-240)},
                                  }));
  // The signed delta reads back as a wheel message's.
  const auto reports = data_reports(window);
  ASSERT_EQ(reports.size(), 10u);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(reports[6].wparam), -WHEEL_DELTA);
  EXPECT_EQ(mouse_reports(window), std::vector<MouseReport>{});
}

// ---------------------------------------------------------------------------------------------
// KH.DLL

TEST_F(HookLibrariesTest, KeyHookReportsEachKeyEventUnderTheNameOfItsGroupAndCode) {
  const HWND window = make_main_window();
  ASSERT_TRUE(libraries().enable_hot_key_hook());

  press('A');
  key(VK_MENU, false);  // Alt + B: system keys
  press('B');
  key(VK_MENU, true);
  press(VK_SPACE);
  key(VK_F2, false);  // an auto-repeat is one more key down
  key(VK_F2, false);
  key(VK_F2, true);
  ASSERT_TRUE(settle(0, 11, {window}));
  ASSERT_EQ(g_keys_seen.size(), 11u);

  // Every event under group * 300 + code, group by the event's kind, as the system gave it.
  std::vector<KeyReport> expected;
  for (const auto& seen : g_keys_seen)
    expected.push_back({group_of(seen.kind) * 300 + static_cast<int>(seen.vk), seen.vk, seen.time});
  const auto reports = key_reports(window);
  EXPECT_EQ(reports, expected);

  // And the names themselves, where the kind of event is certain.
  ASSERT_EQ(reports.size(), 11u);
  const struct {
    size_t index;
    int name;
  } pinned[] = {{0, 65},  {1, 300 + 65}, {3, 600 + 66}, {4, 900 + 66}, {6, 32},
                {7, 332}, {8, 113},      {9, 113},      {10, 300 + 113}};
  for (const auto& p : pinned) EXPECT_EQ(reports[p.index].name, p.name) << "event " << p.index;
  EXPECT_EQ(reports[2].name / 300, 2) << "Alt goes down as a system key";

  // The keys went on to the window with the focus.
  EXPECT_TRUE(pump_until([&] {
    return received(window, WM_KEYDOWN, 'A') && received(window, WM_KEYUP, 'A') &&
           received(window, WM_SYSKEYDOWN, 'B') && received(window, WM_KEYDOWN, VK_SPACE);
  }));
}

TEST_F(HookLibrariesTest, KeyHookStopsReportingWhenDisabled) {
  const HWND window = make_main_window();
  ASSERT_TRUE(libraries().enable_hot_key_hook());
  press('C');
  ASSERT_TRUE(settle(0, 2, {window}));
  EXPECT_EQ(key_reports(window).size(), 2u);

  EXPECT_TRUE(libraries().disable_hot_key_hook());
  forget_everything();
  press('C');
  ASSERT_TRUE(settle(0, 2, {window}));
  EXPECT_EQ(key_reports(window), std::vector<KeyReport>{});
  EXPECT_FALSE(libraries().disable_hot_key_hook()) << "no hook should be left to remove";
}

TEST_F(HookLibrariesTest, KeyHookFailsWithoutAMainWindowInTheProcess) {
  const HWND other = make_hidden_window(kOtherWindowClass);
  EXPECT_FALSE(libraries().enable_hot_key_hook());
  press('D');
  ASSERT_TRUE(settle(0, 2, {other}));
  EXPECT_EQ(key_reports(other), std::vector<KeyReport>{});
  EXPECT_FALSE(libraries().disable_hot_key_hook()) << "no hook should have been installed";
}

TEST_F(HookLibrariesTest, KeyHookPrefersTheMainWindowOfTheCallingThread) {
  const HWND mine = make_main_window();
  // Created later, so it comes first in the window order: FindWindow would take it.
  WindowOnOtherThread elsewhere(kMainWindowClass);
  ASSERT_TRUE(libraries().enable_hot_key_hook());
  press('E');
  ASSERT_TRUE(settle(0, 2, {mine, elsewhere.window()}));
  EXPECT_EQ(key_reports(mine).size(), 2u);
  EXPECT_EQ(key_reports(elsewhere.window()), std::vector<KeyReport>{});
}

TEST_F(HookLibrariesTest, KeyHookFindsTheMainWindowOnAnotherThreadOfTheProcess) {
  WindowOnOtherThread elsewhere(kMainWindowClass);
  ASSERT_TRUE(libraries().enable_hot_key_hook());
  press('F');
  ASSERT_TRUE(settle(0, 2, {elsewhere.window()}));
  ASSERT_EQ(g_keys_seen.size(), 2u);
  EXPECT_EQ(key_reports(elsewhere.window()),
            (std::vector<KeyReport>{{'F', 'F', g_keys_seen[0].time},
                                    {300 + 'F', 'F', g_keys_seen[1].time}}));
}

// What the key library posted as the codes of each event: vk, scan code, flags.
struct CodesReport {
  WORD vk;
  WORD scan;
  DWORD flags;
  bool operator==(const CodesReport&) const = default;
};

void PrintTo(const CodesReport& r, std::ostream* out) {
  *out << "{vk=" << r.vk << " scan=" << r.scan << " flags=0x" << std::hex << r.flags << std::dec << "}";
}

void send_key(WORD vk, WORD scan, DWORD flags) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = scan;
  input.ki.dwFlags = flags;
  send(input);
}

TEST_F(HookLibrariesTest, KeyHookFollowsEachKeyMessageWithTheEventsCodes) {
  const HWND window = make_main_window();
  ASSERT_TRUE(libraries().enable_hot_key_hook());
  const UINT codes_msg = RegisterWindowMessageW(L"QzrKeyCodes");
  ASSERT_EQ(codes_msg, RegisterWindowMessageA(kKeyCodesMessageName));

  send_key('A', 0x1E, 0);
  send_key('A', 0x1E, KEYEVENTF_KEYUP);
  send_key(VK_RIGHT, 0x4D, KEYEVENTF_EXTENDEDKEY);
  send_key(VK_RIGHT, 0x4D, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP);
  send_key('B', 0, 0);  // no scan code given: none is reported
  send_key('B', 0, KEYEVENTF_KEYUP);
  send_key(0, 0x263A, KEYEVENTF_UNICODE);  // VK_PACKET: the character is the scan code
  send_key(0, 0x263A, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP);
  ASSERT_TRUE(settle(0, 8, {window}));

  // Each group message comes right before the codes of the same event.
  std::vector<CodesReport> codes;
  std::vector<int> order;  // 1: a group message, 2: the codes
  for (const auto& r : log_of(window)) {
    if (r.msg == codes_msg) {
      codes.push_back({LOWORD(r.wparam), HIWORD(r.wparam), static_cast<DWORD>(r.lparam)});
      order.push_back(2);
    } else if (key_names().count(r.msg)) {
      order.push_back(1);
    }
  }
  EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2}));
  constexpr DWORD inj = LLKHF_INJECTED, up = LLKHF_UP, ext = LLKHF_EXTENDED;
  EXPECT_EQ(codes, (std::vector<CodesReport>{
                       {'A', 0x1E, inj},
                       {'A', 0x1E, inj | up},
                       {VK_RIGHT, 0x4D, inj | ext},
                       {VK_RIGHT, 0x4D, inj | ext | up},
                       {'B', 0, inj},
                       {'B', 0, inj | up},
                       {VK_PACKET, 0x263A, inj},
                       {VK_PACKET, 0x263A, inj | up},
                   }));
}

}  // namespace
}  // namespace qzr::win32
