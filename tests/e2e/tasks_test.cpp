// Pixel-colour tasks: the task window captures the point under the pointer and its screen colour
// with Ctrl+5 and stores the task in btask.ini; the watcher plays the task's script once the
// point shows the task's colour, and stops on Alt+F and on the task window's buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "driver/combo_box.h"
#include "driver/cp936.h"
#include "driver/handled.h"
#include "driver/input.h"
#include "driver/list_box.h"
#include "driver/proven_press.h"
#include "driver/qzr_process.h"
#include "driver/script_file.h"
#include "driver/settle.h"
#include "driver/target_window.h"
#include "driver/tray.h"
#include "driver/windows_of.h"
#include "platform/win32/wide.h"

namespace qzr::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kCaptureQuestion =
    "按Ctrl+5进行抓点颜色，选\"是\"则最小化程序进行抓点，选\"否\"直接进行抓点";
const std::string kRemind = "提醒！";
const std::string kTaskOn = "任务:已启", kTaskOff = "任务:未启";

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 255, 0);

// Presses a button as a click would; posted, because the button may open a modal box.
void press(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

void set_text(HWND edit, const std::string& text) {
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(win32::widen(text).c_str()));
}

bool capture_key_free() { return hotkey_free(MOD_CONTROL, '5'); }

COLORREF screen_pixel(POINT p) {
  HDC dc = GetDC(nullptr);
  const COLORREF c = GetPixel(dc, p.x, p.y);
  ReleaseDC(nullptr, dc);
  return c;
}

POINT centre_of(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::string point_text(POINT p) {
  std::string text = "x";
  text += std::to_string(p.x);
  text += "y";
  text += std::to_string(p.y);
  return text;
}

void write_file(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The task window of a running program, and the operations a user performs in it.
class TaskWindow {
 public:
  explicit TaskWindow(QzrProcess& qzr) : qzr_(qzr) {}

  // Clicks "任务设置" on the main window; true once the window is shown.
  bool open() {
    HWND button = qzr_.control("sbu_task");
    if (!button) return false;
    press(button);
    return wait_until([&] { return (window_ = visible_top_level_window(qzr_.pid(), L"TForm_task")) != nullptr; });
  }
  HWND window() const { return window_; }
  HWND control(const char* name) const { return find_control(window_, name); }
  std::string text(const char* name) const { return window_text(control(name)); }

  // "取点颜色", answered with `answer` (IDYES or IDNO); checks the question on the way.
  void request_capture(int answer) {
    press(control("SpeedButton_getcolor"));
    auto box = qzr_.wait_message_box_with(kCaptureQuestion);
    ASSERT_TRUE(box) << "取点颜色 asks nothing; " << qzr_.state();
    EXPECT_EQ(box->caption, kRemind);
    EXPECT_TRUE(box->has_button(IDYES) && box->has_button(IDNO)) << "not a yes/no box";
    box->answer(answer);
    ASSERT_TRUE(wait_until([&] { return !IsWindow(box->window); })) << "the question stays open";
  }

  // Ctrl+5 with the pointer at rest at `at`: returns where the pointer rested, once Label_xy
  // shows that point. The hotkey is registered by the click that asked the question, once it
  // has been answered: the press waits for that handler to finish.
  POINT capture_at(POINT at) {
    const POINT rest = move_pointer_settled(at);
    const std::string want = point_text(rest);
    EXPECT_TRUE(posts_handled(qzr_)) << qzr_.state();
    EXPECT_TRUE(press_until(kCtrl, '5', [&] { return text("Label_xy") == want; }, 2s))
        << "Ctrl+5 captures nothing: " << text("Label_xy");
    return rest;
  }

  // Picks the script by its name in ComboBox_jbname.
  void choose_script(const std::string& name) {
    HWND combo = control("ComboBox_jbname");
    ASSERT_TRUE(select_combo_item(combo, name)) << name << " is not offered";
    ASSERT_EQ(window_text(combo), name);
  }

  void close() {
    press(control("sbu_taskexit"));
    EXPECT_TRUE(wait_until([&] { return !IsWindow(window_); })) << "退出 leaves the window open";
  }

 private:
  QzrProcess& qzr_;
  HWND window_ = nullptr;
};

std::optional<std::string> task_file(const QzrProcess& qzr) { return read_bytes(qzr.folder() + L"\\btask.ini"); }

TEST(Tasks, CtrlFiveCapturesPointAndColourAndAddStoresTheTask) {
  TargetWindow target({{40, 60, 440, 360}, kBlue});
  QzrProcess qzr;
  ASSERT_TRUE(qzr.wait_ready()) << qzr.state();
  const fs::path scripts = fs::path(qzr.folder()) / L"jb_rec";
  const std::string other = "第二个";  // through code page 936 into a section name
  write_file(scripts / L"abc.ini", script_text({{100, 100, ""}}));
  write_file(scripts / (win32::widen(other) + L".ini"), script_text({{100, 100, ""}}));
  ASSERT_TRUE(capture_key_free()) << "Ctrl+5 taken before the task window asks for it";

  TaskWindow tasks(qzr);
  ASSERT_TRUE(tasks.open()) << "任务设置 opens no task window; " << qzr.state();
  EXPECT_EQ(window_text(tasks.window()), "任务设置");
  EXPECT_EQ(tasks.text("Label_xy"), "");
  EXPECT_EQ(tasks.text("Label_getcolor"), "");
  EXPECT_EQ(tasks.text("Edit_rt"), "1");
  auto offered = combo_items(tasks.control("ComboBox_jbname"));
  std::sort(offered.begin(), offered.end());
  EXPECT_EQ(offered, (std::vector<std::string>{"abc", other}));
  EXPECT_EQ(window_text(tasks.control("ComboBox_jbname")), "") << "a script is chosen already";
  EXPECT_TRUE(capture_key_free()) << "Ctrl+5 registered before 取点颜色";

  ASSERT_NO_FATAL_FAILURE(tasks.request_capture(IDNO));
  EXPECT_TRUE(IsWindowVisible(qzr.main_window()) && IsWindowVisible(tasks.window()))
      << "否 hides the windows";

  // Blue first, then red somewhere else: each capture replaces the one before.
  const POINT blue_at = tasks.capture_at(target.point(60, 50));
  EXPECT_EQ(tasks.text("Label_getcolor"), "FF0000");
  EXPECT_FALSE(capture_key_free()) << "the capture works, so the program must hold Ctrl+5";
  target.paint(kRed);
  const POINT red_at = tasks.capture_at(target.point(250, 180));
  ASSERT_NE(xy(red_at), xy(blue_at));
  EXPECT_EQ(tasks.text("Label_getcolor"), "0000FF");
  const POINT swatch = centre_of(tasks.control("Panel_getcolor"));
  EXPECT_TRUE(wait_until([&] { return screen_pixel(swatch) == kRed; }))
      << "the swatch shows " << std::hex << screen_pixel(swatch);

  ASSERT_NO_FATAL_FAILURE(tasks.choose_script("abc"));
  press(tasks.control("sbu_addtask"));
  const std::string first = "[abc]\r\nx=" + std::to_string(red_at.x) + "\r\ny=" + std::to_string(red_at.y) +
                            "\r\nc=0000FF\r\nt=1\r\n";
  EXPECT_TRUE(wait_until([&] { return task_file(qzr) == first; })) << task_file(qzr).value_or("(no file)");
  const std::vector<std::string> just_abc{"abc"};
  EXPECT_EQ(list_box_items(tasks.control("ListBox_task")), just_abc);
  EXPECT_EQ(list_box_items(qzr.control("ListBox_task")), just_abc) << "the watcher's list is not refilled";

  // The same script again, from another point and with another wait: its section is rewritten.
  const POINT again_at = tasks.capture_at(target.point(320, 40));
  set_text(tasks.control("Edit_rt"), "3");
  press(tasks.control("sbu_addtask"));
  const std::string second = "[abc]\r\nx=" + std::to_string(again_at.x) + "\r\ny=" +
                             std::to_string(again_at.y) + "\r\nc=0000FF\r\nt=3\r\n";
  EXPECT_TRUE(wait_until([&] { return task_file(qzr) == second; })) << task_file(qzr).value_or("(no file)");
  EXPECT_EQ(list_box_items(qzr.control("ListBox_task")), just_abc);

  // Another script: a new section at the end of the file.
  ASSERT_NO_FATAL_FAILURE(tasks.choose_script(other));
  press(tasks.control("sbu_addtask"));
  const std::vector<std::string> both{"abc", other};
  EXPECT_TRUE(wait_until([&] { return list_box_items(qzr.control("ListBox_task")) == both; }));
  EXPECT_EQ(list_box_items(tasks.control("ListBox_task")), both);
  const auto file = task_file(qzr);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->substr(0, second.size()), second);
  const ScriptContents stored = parse_script(*file);
  EXPECT_TRUE(stored.crlf_only);
  ASSERT_EQ(stored.sections.size(), 2u);
  EXPECT_EQ(stored.sections[1].name, to_cp936(other));
  const std::vector<std::pair<std::string, std::string>> values{
      {"x", std::to_string(again_at.x)}, {"y", std::to_string(again_at.y)}, {"c", "0000FF"}, {"t", "3"}};
  EXPECT_EQ(stored.sections[1].values, values);

  // A second request registers nothing more: closing the window frees Ctrl+5 for good.
  ASSERT_NO_FATAL_FAILURE(tasks.request_capture(IDNO));
  tasks.close();
  EXPECT_TRUE(wait_until(capture_key_free)) << "Ctrl+5 stays registered after the window closed";
}

TEST(Tasks, YesHidesTheProgramAndTheCaptureStillFillsTheWindow) {
  TargetWindow target({{40, 60, 440, 360}, kGreen});
  QzrProcess qzr;
  ASSERT_TRUE(qzr.wait_ready()) << qzr.state();
  TaskWindow tasks(qzr);
  ASSERT_TRUE(tasks.open()) << qzr.state();
  ASSERT_NO_FATAL_FAILURE(tasks.request_capture(IDYES));
  auto shown = [](HWND w) { return IsWindowVisible(w) && !IsIconic(w); };
  EXPECT_TRUE(wait_until([&] { return !shown(qzr.main_window()) && !shown(tasks.window()); }))
      << "main window shown: " << shown(qzr.main_window()) << ", task window shown: " << shown(tasks.window());
  EXPECT_TRUE(tray_icon_registered(qzr.main_window(), kTrayIconId)) << "the way back is gone";
  tasks.capture_at(target.point(200, 150));
  EXPECT_EQ(tasks.text("Label_getcolor"), "00FF00");
  EXPECT_FALSE(shown(qzr.main_window())) << "the capture brings the main window back";
}

// A target whose spot the task watches, and a script that clicks the target elsewhere.
class Watcher : public testing::Test {
 protected:
  static constexpr COLORREF kAlmostGreen = RGB(0, 254, 0);  // "00FE00": one step off the task's colour

  void SetUp() override {
    const POINT spot = target_.point(200, 150);
    const std::string task = "[clicks]\r\nx=" + std::to_string(spot.x) + "\r\ny=" + std::to_string(spot.y) +
                             "\r\nc=00FF00\r\nt=1\r\n";
    a_ = target_.point(40, 40);
    b_ = target_.point(300, 220);
    // Each button comes a frame after the pointer reached its point: under Wine a button
    // pressed right after a long jump of the pointer now and then lands at the point it left.
    const std::string script = script_text({{a_.x, a_.y, ""},
                                            {a_.x, a_.y, "WM_LBUTTONDOWN"},
                                            {a_.x, a_.y, "WM_LBUTTONUP"},
                                            {b_.x, b_.y, ""},
                                            {b_.x, b_.y, "WM_RBUTTONDOWN"},
                                            {b_.x, b_.y, "WM_RBUTTONUP"}});
    // The scratch recording clicks somewhere else: a playback of it would show.
    const POINT c = target_.point(350, 30);
    const std::string scratch = script_text({{c.x, c.y, "WM_LBUTTONDOWN"}, {c.x, c.y, "WM_LBUTTONUP"}});
    move_pointer({1200, 760});
    qzr_.emplace(std::vector<ProgramFile>{{"option.ini", to_cp936("[autotask]\r\nx=1\r\n")},
                                          {"btask.ini", task},
                                          {"jb_rec.ini", scratch}});
    ASSERT_TRUE(qzr_->wait_ready()) << qzr_->state();
    write_file(fs::path(qzr_->folder()) / L"jb_rec" / L"clicks.ini", script);
  }

  // The buttons of n playbacks of the script, in order.
  std::vector<std::pair<std::string, Xy>> plays(size_t n) const {
    std::vector<std::pair<std::string, Xy>> out;
    for (size_t i = 0; i < n; ++i) {
      out.push_back({"WM_LBUTTONDOWN", xy(a_)});
      out.push_back({"WM_LBUTTONUP", xy(a_)});
      out.push_back({"WM_RBUTTONDOWN", xy(b_)});
      out.push_back({"WM_RBUTTONUP", xy(b_)});
    }
    return out;
  }
  std::vector<std::pair<std::string, Xy>> buttons() const {
    std::vector<std::pair<std::string, Xy>> out;
    for (const auto& e : target_.buttons()) out.emplace_back(button_name(e.message), xy(e.at));
    return out;
  }
  // The clicks have stopped for longer than a playback, its wait and a tick take together.
  bool quiet() {
    return wait_settled([&] { return target_.button_count(); }, 3s, 20s);
  }

  TargetWindow target_{{{40, 60, 440, 360}, kAlmostGreen}};
  POINT a_{}, b_{};
  std::optional<QzrProcess> qzr_;
};

TEST_F(Watcher, PlaysTheScriptOnceThePointShowsTheColourUntilStopped) {
  QzrProcess& qzr = *qzr_;
  ASSERT_EQ(qzr.panel(2), kTaskOn) << "[autotask] x=1 does not start the watcher";
  // Ticks go by while the point shows 00FE00; the clicks that come once it turns must all
  // carry time stamps after the turn.
  EXPECT_TRUE(holds_for([&] { return target_.button_count() == 0; }, 1500ms))
      << "played while the point shows 00FE00";

  const DWORD turned = GetTickCount();
  target_.paint(kGreen);
  ASSERT_TRUE(wait_until([&] { return target_.button_count() >= 4; }, 20s)) << "no playback after the point turned";
  EXPECT_GE(tick_ms(turned, target_.buttons().front().time), 0) << "played while the point shows 00FE00";
  EXPECT_LT(tick_ms(turned, target_.buttons().front().time), 3000) << "the first click came late";
  auto first_play = buttons();
  first_play.resize(4);
  EXPECT_EQ(first_play, plays(1));

  EXPECT_TRUE(press_until(kAlt, 'F', [&] { return qzr.panel(2) == kTaskOff; }, 1s)) << qzr.panel(2);
  ASSERT_TRUE(quiet()) << "the watcher goes on after Alt+F";
  // A playback under way runs to its end: whole playbacks only, and still the point is green.
  const size_t after_alt_f = target_.button_count();
  EXPECT_EQ(buttons(), plays(after_alt_f / 4));
  EXPECT_EQ(screen_pixel(target_.point(200, 150)), kGreen);

  // The task window's buttons start and stop it as well.
  target_.clear();
  TaskWindow tasks(qzr);
  ASSERT_TRUE(tasks.open()) << qzr.state();
  EXPECT_EQ(list_box_items(tasks.control("ListBox_task")), std::vector<std::string>{"clicks"});
  const DWORD restarted = GetTickCount();
  press(tasks.control("sbu_statask"));
  EXPECT_TRUE(wait_until([&] { return qzr.panel(2) == kTaskOn; })) << qzr.panel(2);
  EXPECT_TRUE(wait_until([&] { return target_.button_count() >= 4; }, 20s)) << "启动任务 plays nothing";
  // Nothing came between the quiet after Alt+F and the restart.
  EXPECT_GE(tick_ms(restarted, target_.buttons().front().time), 0) << "the watcher went on after Alt+F";
  press(tasks.control("sbu_stoptask"));
  EXPECT_TRUE(wait_until([&] { return qzr.panel(2) == kTaskOff; })) << qzr.panel(2);
  ASSERT_TRUE(quiet()) << "the watcher goes on after 停止任务";
  EXPECT_EQ(buttons(), plays(target_.button_count() / 4));
  tasks.close();
}

// Tasks with a tolerance, an area or "when the colour goes", each with a script that clicks the
// target at a point of its own, and after them a task that plays at every tick (its point is off
// the screen, which reads FFFFFFFF): once it has played, every task before it has been looked at.
class PixelTasks : public testing::Test {
 protected:
  static constexpr COLORREF kBase = RGB(103, 150, 200);  // "C89667"
  struct Task {
    std::string section;  // its lines, without the name
    POINT clicks;         // where its script clicks
  };

  void start(const std::vector<std::pair<std::string, Task>>& tasks) {
    std::string file;
    std::vector<ProgramFile> files{{"option.ini", to_cp936("[autotask]\r\nx=1\r\n")}};
    auto add = [&](const std::string& name, const std::string& section, POINT at) {
      file += "[" + name + "]\r\n" + section;
      files.push_back({"jb_rec\\" + name + ".ini",
                       script_text({{at.x, at.y, ""}, {at.x, at.y, "WM_LBUTTONDOWN"}, {at.x, at.y, "WM_LBUTTONUP"}})});
    };
    for (const auto& [name, task] : tasks) add(name, task.section, task.clicks);
    add("tick", "x=-100000\r\ny=-100000\r\nc=FFFFFFFF\r\nt=0\r\n", tick_);
    files.push_back({"btask.ini", file});
    move_pointer({1200, 760});
    qzr_.emplace(files);
    ASSERT_TRUE(qzr_->wait_ready()) << qzr_->state();
    ASSERT_EQ(qzr_->panel(2), kTaskOn);
  }
  size_t clicks_at(POINT p) const {
    const auto buttons = target_.buttons();
    return static_cast<size_t>(std::count_if(buttons.begin(), buttons.end(), [&](const TargetEvent& e) {
      return e.message == WM_LBUTTONDOWN && xy(e.at) == xy(p);
    }));
  }
  // The task after the others has played n more times.
  bool ticks_pass(size_t n) {
    const size_t before = clicks_at(tick_);
    return wait_until([&] { return clicks_at(tick_) >= before + n; }, 30s);
  }
  static std::string point_keys(POINT p) {
    return "x=" + std::to_string(p.x) + "\r\ny=" + std::to_string(p.y) + "\r\n";
  }

  TargetWindow target_{{{40, 60, 440, 360}, kBase}};
  const POINT a_ = target_.point(20, 20), b_ = target_.point(60, 20), tick_ = target_.point(380, 280);
  std::optional<QzrProcess> qzr_;
};

TEST_F(PixelTasks, AColourThreeStepsOffMissesAToleranceOfTwoAndMeetsOneOfFive) {
  // The target's red is 103; the tasks' colour has 100.
  const POINT spot = target_.point(200, 150);
  ASSERT_NO_FATAL_FAILURE(start({{"tol2", {point_keys(spot) + "c=C89664\r\nt=0\r\nv=2\r\n", a_}},
                                 {"tol5", {point_keys(spot) + "c=C89664\r\nt=0\r\nv=5\r\n", b_}}}));
  EXPECT_TRUE(wait_until([&] { return clicks_at(b_) >= 1; }, 30s)) << "a tolerance of 5 does not match";
  ASSERT_TRUE(ticks_pass(2)) << qzr_->state();
  EXPECT_EQ(clicks_at(a_), 0u) << "a tolerance of 2 matches a colour three steps off";
}

TEST_F(PixelTasks, APatchInsideTheAreaIsFoundAndOneJustOutsideIsNot) {
  const POINT corner = target_.point(100, 100);  // the area: 120 x 120 from here
  ASSERT_NO_FATAL_FAILURE(
      start({{"area", {point_keys(corner) + "c=3CC80A\r\nt=0\r\nw=120\r\nh=120\r\n", a_}}}));
  const COLORREF patch = RGB(10, 200, 60);  // "3CC80A"
  {
    // Just right of the area.
    TargetWindow outside({{corner.x + 120, corner.y + 40, corner.x + 150, corner.y + 70}, patch});
    ASSERT_TRUE(wait_until([&] { return screen_pixel({corner.x + 120, corner.y + 40}) == patch; }));
    ASSERT_TRUE(ticks_pass(2)) << qzr_->state();
    EXPECT_EQ(clicks_at(a_), 0u) << "a patch outside the area is found";
  }
  TargetWindow inside({{corner.x + 70, corner.y + 60, corner.x + 100, corner.y + 90}, patch});
  EXPECT_TRUE(wait_until([&] { return clicks_at(a_) >= 1; }, 30s)) << "the patch inside the area is not found";
}

TEST_F(PixelTasks, WhenTheColourGoesTheTaskPlaysOnceAndNotWhileItIsThere) {
  const POINT spot = target_.point(200, 150);
  ASSERT_NO_FATAL_FAILURE(start({{"gone", {point_keys(spot) + "c=C89667\r\nt=0\r\nn=1\r\n", a_}}}));
  ASSERT_TRUE(ticks_pass(3)) << qzr_->state();
  EXPECT_EQ(clicks_at(a_), 0u) << "played while the colour is there";
  target_.paint(RGB(0, 0, 255));
  EXPECT_TRUE(wait_until([&] { return clicks_at(a_) >= 1; }, 30s)) << "no playback once the colour went";
  ASSERT_TRUE(ticks_pass(3)) << qzr_->state();
  EXPECT_EQ(clicks_at(a_), 1u) << "played again without the colour coming back";
}

TEST(Tasks, TheWindowWritesTheCentredAreaAndItsKeysAfterTheFourAndShowsThemForASelectedTask) {
  TargetWindow target({{40, 60, 440, 360}, RGB(103, 150, 200)});
  QzrProcess qzr;
  ASSERT_TRUE(qzr.wait_ready()) << qzr.state();
  write_file(fs::path(qzr.folder()) / L"jb_rec" / L"abc.ini", script_text({{100, 100, ""}}));
  TaskWindow tasks(qzr);
  ASSERT_TRUE(tasks.open()) << qzr.state();
  EXPECT_EQ(tasks.text("Edit_v"), "0");
  EXPECT_EQ(tasks.text("Edit_w"), "1");
  EXPECT_EQ(tasks.text("Edit_h"), "1");
  HWND check = tasks.control("CheckBox_n");
  ASSERT_TRUE(check);
  EXPECT_EQ(window_text(check), "颜色消失时执行");
  EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);

  ASSERT_NO_FATAL_FAILURE(tasks.request_capture(IDNO));
  const POINT at = tasks.capture_at(target.point(200, 150));
  ASSERT_NO_FATAL_FAILURE(tasks.choose_script("abc"));
  set_text(tasks.control("Edit_v"), "4");
  set_text(tasks.control("Edit_w"), "30");
  set_text(tasks.control("Edit_h"), "21");
  press(check);
  ASSERT_TRUE(wait_until([&] { return SendMessageW(check, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
  press(tasks.control("sbu_addtask"));
  const std::string stored = "[abc]\r\nx=" + std::to_string(at.x - 15) + "\r\ny=" + std::to_string(at.y - 10) +
                             "\r\nc=C89667\r\nt=1\r\nv=4\r\nw=30\r\nh=21\r\nn=1\r\n";
  EXPECT_TRUE(wait_until([&] { return task_file(qzr) == stored; })) << task_file(qzr).value_or("(no file)");

  // A tolerance out of range is refused and the task stays as it was.
  set_text(tasks.control("Edit_v"), "300");
  press(tasks.control("sbu_addtask"));
  auto box = qzr.wait_message_box_with("容差必须是0到255之间的整数！");
  ASSERT_TRUE(box) << "no refusal; " << qzr.state();
  EXPECT_EQ(box->caption, kRemind);
  box->answer(IDOK);
  ASSERT_TRUE(wait_until([&] { return !IsWindow(box->window); }));
  EXPECT_EQ(task_file(qzr), stored);

  // Selecting the task shows its values again.
  set_text(tasks.control("Edit_v"), "0");
  set_text(tasks.control("Edit_w"), "1");
  set_text(tasks.control("Edit_h"), "1");
  press(check);
  ASSERT_TRUE(wait_until([&] { return SendMessageW(check, BM_GETCHECK, 0, 0) == BST_UNCHECKED; }));
  HWND list = tasks.control("ListBox_task");
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  // As a click on the entry tells the window.
  PostMessageW(tasks.window(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  EXPECT_TRUE(wait_until([&] {
    return tasks.text("Edit_v") == "4" && tasks.text("Edit_w") == "30" && tasks.text("Edit_h") == "21" &&
           SendMessageW(check, BM_GETCHECK, 0, 0) == BST_CHECKED;
  })) << tasks.text("Edit_v") << " " << tasks.text("Edit_w") << " " << tasks.text("Edit_h");
  EXPECT_EQ(tasks.text("Label_xy"), point_text(at)) << "the selection changed the capture";
  tasks.close();
}

}  // namespace
}  // namespace qzr::e2e
