// Thousands of tasks: the watcher's ticks leave the program answering and Alt+F ends them at
// once, and the task window shows the whole list without a freeze.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "driver/cp936.h"
#include "driver/input.h"
#include "driver/proven_press.h"
#include "driver/qzr_process.h"
#include "driver/windows_of.h"
#include "platform/win32/wide.h"

namespace qzr::e2e {
namespace {

constexpr int kTasks = 20000;
const std::string kTaskOn = "任务:已启", kTaskOff = "任务:未启";

// Where the scratch recording puts the pointer.
constexpr POINT kMark{7, 9};

// The first task plays at every tick (a point off the screen reads FFFFFFFF), so the pointer
// shows that a tick is under way; the others never show their colour, and every tick looks at
// all of them.
std::string many_tasks() {
  std::string text = "[task0]\r\nx=-100000\r\ny=-100000\r\nc=FFFFFFFF\r\nt=0\r\n";
  for (int i = 1; i < kTasks; ++i)
    text += "[task" + std::to_string(i) + "]\r\nx=3\r\ny=3\r\nc=123456\r\nt=0\r\n";
  return text;
}

double ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

TEST(ManyTasks, AltFEndsTheWatcherAtOnceAndTheTaskWindowOpensQuickly) {
  SetCursorPos(600, 500);
  auto start = std::chrono::steady_clock::now();
  QzrProcess qzr({{"option.ini", to_cp936("[autotask]\r\nx=1\r\n")},
                  {"btask.ini", many_tasks()},
                  {"jb_rec.ini", "[0]\r\nx=7\r\ny=9\r\n[all]\r\nvalue=1\r\n"}});
  ASSERT_TRUE(qzr.wait_ready()) << qzr.state();
  const double ready_ms = ms_since(start);
  ASSERT_EQ(qzr.panel(2), kTaskOn) << "[autotask] x=1 does not start the watcher";
  ASSERT_TRUE(wait_until([] {
    POINT p;
    return GetCursorPos(&p) && p.x == kMark.x && p.y == kMark.y;
  }, 30s)) << "no tick played the first task";

  // The main window answers while ticks run: a message sent to it comes back.
  start = std::chrono::steady_clock::now();
  DWORD_PTR result = 0;
  ASSERT_TRUE(SendMessageTimeoutW(qzr.main_window(), WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result))
      << "the main window does not answer while the watcher runs";
  const double answer_ms = ms_since(start);

  start = std::chrono::steady_clock::now();
  ASSERT_TRUE(press_until(kAlt, 'F', [&] { return qzr.panel(2) == kTaskOff; }, 1s)) << "Alt+F does not stop the watcher";
  const double stop_ms = ms_since(start);
  std::printf("with %d tasks: ready in %.0f ms, the main window answered in %.0f ms, Alt+F stopped the watcher in %.0f ms\n",
              kTasks, ready_ms, answer_ms, stop_ms);
  // Loose bounds for a loaded machine; before, Alt+F waited for every tick of minutes to end.
  EXPECT_LT(stop_ms, 1500.0);

  start = std::chrono::steady_clock::now();
  HWND button = qzr.control("sbu_task");
  ASSERT_TRUE(button);
  PostMessageW(button, BM_CLICK, 0, 0);
  HWND window = nullptr;
  ASSERT_TRUE(wait_until([&] { return (window = visible_top_level_window(qzr.pid(), L"TForm_task")) != nullptr; }, 60s))
      << "任务设置 opens no window";
  HWND list = find_control(window, "ListBox_task");
  ASSERT_TRUE(list);
  ASSERT_TRUE(wait_until([&] { return SendMessageW(list, LB_GETCOUNT, 0, 0) == kTasks; }, 60s))
      << "the task list holds " << SendMessageW(list, LB_GETCOUNT, 0, 0) << " entries";
  const double open_ms = ms_since(start);
  std::printf("the task window opened with %d tasks in %.0f ms\n", kTasks, open_ms);
  EXPECT_LT(open_ms, 3000.0);
  // The ends of the list, in file order (reading all of it across processes takes long).
  for (int i : {0, kTasks / 2, kTasks - 1}) {
    wchar_t text[32] = {};
    ASSERT_LT(SendMessageW(list, LB_GETTEXTLEN, i, 0), 32);
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(win32::narrow(text), "task" + std::to_string(i));
  }
  PostMessageW(find_control(window, "sbu_taskexit"), BM_CLICK, 0, 0);
  EXPECT_TRUE(wait_until([&] { return !IsWindow(window); }));
}

}  // namespace
}  // namespace qzr::e2e
