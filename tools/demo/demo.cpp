// The demonstration that `make run` shows without a display: a fresh copy of the program folder
// does its job on a canvas window of our own, driven by injected input. Each step is checked by
// what it leaves behind (frames in the script file, clicks that landed on the canvas) and prints
// one line with its figure; a step that does not happen ends the run with exit code 1.
//
//   qzr_demo.exe <program folder> <output folder>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "canvas.h"
#include "driver/combo_box.h"
#include "driver/cp936.h"
#include "driver/handled.h"
#include "driver/input.h"
#include "driver/list_box.h"
#include "driver/proven_press.h"
#include "driver/qzr_process.h"
#include "driver/script_file.h"
#include "driver/settle.h"
#include "driver/list_view.h"
#include "driver/tab_control.h"
#include "driver/windows_of.h"
#include "platform/win32/wide.h"
#include "screenshot.h"

namespace qzr::demo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using e2e::wait_until;

constexpr int kSteps = 6;
constexpr double kPi = 3.14159265358979323846;
const std::string kScriptName = "五角星";  // a name in code page 936, as users give them
const std::string kCaptureQuestion =
    "按Ctrl+5进行抓点颜色，选\"是\"则最小化程序进行抓点，选\"否\"直接进行抓点";
constexpr COLORREF kGrey = RGB(160, 160, 160), kGreen = RGB(0, 200, 0);
constexpr COLORREF kRecordDot = RGB(220, 40, 40), kPlayDot = RGB(40, 90, 230), kClickDot = RGB(240, 150, 0),
                   kTaskDot = RGB(150, 40, 200);

struct Failed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void require(bool ok, const std::string& what) {
  if (!ok) throw Failed(what);
}

// For a text that shows what a wait ended with: built only once it has failed. A text argument
// beside the wait would be built first (GCC evaluates these arguments right to left) and show
// the state from before the wait, such as a frame that holds its click but not yet its x and y.
void require(bool ok, const std::function<std::string()>& what) {
  if (!ok) throw Failed(what());
}

void press(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

void set_text(HWND edit, const std::string& text) {
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(win32::widen(text).c_str()));
}

void press_button(DWORD flag) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flag;
  SendInput(1, &in, sizeof in);
}

double seconds_since(int64_t qpc) { return e2e::qpc_ms(qpc, e2e::qpc_now()) / 1000.0; }

std::string fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

bool close_to(POINT a, POINT b, int pixels) { return std::abs(a.x - b.x) <= pixels && std::abs(a.y - b.y) <= pixels; }

std::wstring windows_path(const std::string& path) {
  std::wstring p = win32::widen(path);
  if (!p.empty() && p[0] == L'/') p = L"Z:" + p;
  for (auto& c : p)
    if (c == L'/') c = L'\\';
  return p;
}

class Demo {
 public:
  Demo(const fs::path& program_folder, const fs::path& out) : out_(out) {
    // A fresh copy of the whole folder: the program file and its libraries from there, and
    // every other file it ships (the settings, the help file) beside it.
    SetEnvironmentVariableW(L"QZR_E2E_PROGRAM", (program_folder / L"QZR.exe").c_str());
    std::vector<e2e::ProgramFile> files;
    for (const auto& entry : fs::directory_iterator(program_folder)) {
      const std::wstring name = entry.path().filename().wstring();
      if (!entry.is_regular_file() || name == L"QZR.exe" || name == L"KH.DLL" || name == L"MH.DLL") continue;
      auto bytes = e2e::read_bytes(entry.path().wstring());
      require(bytes.has_value(), "cannot read " + win32::narrow(name));
      files.push_back({win32::narrow(name), *bytes});
    }
    // One chain for the library's page, naming the star and two copies of it made later.
    files.push_back({"jb_chain.ini", e2e::to_cp936("[上班]\r\n1=1|登录\r\n2=2|" + kScriptName + "\r\n3=1|退出\r\n")});
    // Right of the centred program windows, so that neither covers the other.
    canvas_.emplace(RECT{850, 12, 1268, 788});
    canvas_->set_caption("Starting QZR from a fresh copy of dist/QZR");
    e2e::move_pointer({600, 760});
    qzr_.emplace(files);
    require(qzr_->wait_ready(), [&] { return "QZR did not start: " + qzr_->state(); });
  }

  void run() {
    check_default_keys();
    record();
    save();
    play_twice();
    auto_click();
    pixel_task();
    library();
    canvas_->set_caption("Done: recorded, saved, played, clicked, watched and listed");
    shot("6-done");
  }

  void fail_shot() {
    try {
      shot("failed");
    } catch (...) {
    }
  }

 private:
  // The shipped option.ini gives the keys this demonstration presses.
  void check_default_keys() {
    require(qzr_->text("Label9") == "F8" && qzr_->text("Label11") == "F9",
            "the clicker keys are not F8 / F9: " + qzr_->text("Label9") + " / " + qzr_->text("Label11"));
    require(qzr_->text("Label_hot1") == "开始播放ALT+1" && qzr_->text("Label_hot2") == "结束播放ALT+2",
            "the playback keys are not Alt+1 / Alt+2: " + qzr_->text("Label_hot1"));
  }

  std::wstring folder_file(const std::wstring& name) const { return qzr_->folder() + L"\\" + name; }

  e2e::ScriptContents scratch() const {
    auto bytes = e2e::read_bytes(folder_file(L"jb_rec.ini"));
    return bytes ? e2e::parse_script(*bytes) : e2e::ScriptContents{};
  }

  // The last frame recorded so far, when there is one.
  std::optional<e2e::ScriptSection> last_frame() const {
    const auto script = scratch();
    for (auto it = script.sections.rbegin(); it != script.sections.rend(); ++it)
      if (it->integer("x") && it->integer("y")) return *it;
    return std::nullopt;
  }

  bool frame_at(POINT p) const {
    auto f = last_frame();
    return f && *f->integer("x") == p.x && *f->integer("y") == p.y;
  }
  bool sampled_at(POINT p) const {
    return wait_until([&] { return frame_at(p); });
  }
  // Complete frames (x and y written) that hold the event.
  size_t recorded_events(const std::string& kp) const {
    size_t n = 0;
    for (const auto& s : scratch().sections) n += s.value("kp") == kp && s.integer("y");
    return n;
  }

  // The frames in the file and where the pointer is, for failure messages.
  std::string recorded_kps() const {
    std::string s;
    for (const auto& f : scratch().sections) {
      s += " " + f.name + ":" + f.value("kp").value_or("") + "@" + std::to_string(f.integer("x").value_or(-1)) + "," +
           std::to_string(f.integer("y").value_or(-1));
    }
    POINT p{};
    GetCursorPos(&p);
    return "frames" + s + "; pointer at " + std::to_string(p.x) + "," + std::to_string(p.y);
  }

  // The ten corners of a five-pointed star in the drawing area.
  std::vector<POINT> star() const {
    std::vector<POINT> points;
    for (int i = 0; i < 10; ++i) {
      const double angle = -kPi / 2 + i * kPi / 5;
      const double radius = i % 2 == 0 ? 170 : 70;
      points.push_back(canvas_->point(200 + static_cast<int>(std::lround(radius * std::cos(angle))),
                                      220 + static_cast<int>(std::lround(radius * std::sin(angle)))));
    }
    return points;
  }

  void begin(int step, const std::string& caption) {
    step_ = step;
    canvas_->set_caption(std::to_string(step) + "/" + std::to_string(kSteps) + "  " + caption);
  }

  void report(const std::string& name, const std::string& line) {
    std::printf("[%d/%d] %-8s %s\n", step_, kSteps, name.c_str(), line.c_str());
    std::fflush(stdout);
  }

  void shot(const std::string& name) {
    const fs::path path = out_ / (win32::widen(name) + L".bmp");
    require(write_bmp(path, settled_screen()), "cannot write the screenshot " + name);
  }

  // Ctrl+Q, a star drawn click by click, Ctrl+W. The pointer is placed rather than moved with
  // injected input: while the recorder's mouse hook is in, Wine does not move the X pointer
  // for injected moves.
  void record() {
    begin(1, "Recording a star with Ctrl+Q ... Ctrl+W");
    canvas_->set_dot_colour(kRecordDot);
    const auto started = e2e::qpc_now();
    const std::vector<POINT> corners = star();
    require(e2e::place_pointer(corners[0]), "the pointer does not stay on the canvas");
    require(e2e::press_until(e2e::kCtrl, 'Q', [&] { return frame_at(corners[0]); }, 2s), "Ctrl+Q records no frames");
    const double double_click_ms = GetDoubleClickTime();
    int64_t last_down = 0;
    for (size_t i = 0; i < corners.size(); ++i) {
      // Placed twice: under Wine a click right after one placement may land at the point before.
      require(e2e::place_pointer(corners[i]) && e2e::place_pointer(corners[i]) && sampled_at(corners[i]),
              "the recording misses a corner");
      // A down at the point of the one before, within the double-click time, is a double click:
      // its frame then holds WM_LBUTTONDBLCLK instead of the down, and the recording goes on.
      if (last_down) wait_until([&] { return e2e::qpc_ms(last_down, e2e::qpc_now()) > double_click_ms + 100; });
      // Each event waits until its frame is complete, so that the next one goes to a later frame.
      const size_t downs = recorded_events("WM_LBUTTONDOWN"), ups = recorded_events("WM_LBUTTONUP");
      last_down = e2e::qpc_now();
      press_button(MOUSEEVENTF_LEFTDOWN);
      require(wait_until([&] { return recorded_events("WM_LBUTTONDOWN") > downs; }),
              [&] { return "a click is not recorded: " + recorded_kps(); });
      press_button(MOUSEEVENTF_LEFTUP);
      require(wait_until([&] { return recorded_events("WM_LBUTTONUP") > ups; }),
              [&] { return "a release is not recorded: " + recorded_kps(); });
    }
    std::optional<int> frames;
    require(e2e::press_until(e2e::kCtrl, 'W', [&] { return (frames = scratch().frame_count()).has_value(); }, 1s),
            "Ctrl+W does not end the recording");
    const size_t clicks = recorded_events("WM_LBUTTONDOWN");
    require(clicks == corners.size(), std::to_string(clicks) + " clicks in the file, drawn " +
                                          std::to_string(corners.size()));
    for (const auto& c : canvas_->clicks()) recorded_.push_back(c.at);
    require(recorded_.size() == corners.size(), "the canvas got " + std::to_string(recorded_.size()) + " clicks");
    size_t on_corners = 0;
    for (size_t i = 0; i < corners.size(); ++i) on_corners += close_to(recorded_[i], corners[i], 2);
    for (const POINT& p : recorded_) require(canvas_->in_drawing_area(p), "a click missed the canvas");
    report("record", std::to_string(*frames) + " frames recorded in jb_rec.ini, " + std::to_string(clicks) +
                         " clicks over the canvas (" + std::to_string(on_corners) + " on the star's corners), " +
                         fixed(seconds_since(started), 1) + " s");
    frames_ = *frames;
    shot("1-record");
  }

  // 保存录制: the save window copies the recording under a name into jb_rec\.
  void save() {
    begin(2, "Saving the recording as " + kScriptName);
    press(qzr_->control("SpeedButton2"));
    HWND window = nullptr;
    require(wait_until([&] { return (window = e2e::visible_top_level_window(qzr_->pid(), L"TForm_addjb")); }),
            "保存录制 opens no save window");
    HWND edit = e2e::find_control(window, "Edit_save");
    require(edit != nullptr, "the save window has no name field");
    set_text(edit, kScriptName);
    shot("2-save");
    press(e2e::find_control(window, "sb_save"));
    require(wait_until([&] { return !IsWindow(window) || !IsWindowVisible(window); }),
            "the save window stays open");
    const fs::path saved = fs::path(qzr_->folder()) / L"jb_rec" / (win32::widen(kScriptName) + L".ini");
    const auto bytes = e2e::read_bytes(saved.wstring());
    require(bytes && bytes == e2e::read_bytes(folder_file(L"jb_rec.ini")), "the saved script is not the recording");
    report("save", "saved as jb_rec\\" + kScriptName + ".ini, " + std::to_string(*e2e::parse_script(*bytes).frame_count()) +
                       " frames, " + std::to_string(bytes->size()) + " bytes");
  }

  // Two passes with the playback key: every recorded click again, at its point, twice.
  void play_twice() {
    begin(3, "Playing it twice with Alt+1");
    canvas_->clear_dots();
    canvas_->set_dot_colour(kPlayDot);
    const size_t before = canvas_->click_count();
    set_text(qzr_->control("Edit_playt"), "2");
    const auto started = e2e::qpc_now();
    // A playback's first frames put the pointer on the first corner, away from the last one
    // where it rests.
    const POINT first = star().front();
    require(e2e::press_until(e2e::kAlt, '1', [&] {
              POINT p{};
              return canvas_->click_count() > before || (GetCursorPos(&p) && p.x == first.x && p.y == first.y);
            }, 2s),
            "Alt+1 plays nothing");
    const size_t want = 2 * recorded_.size();
    require(wait_until([&] { return canvas_->click_count() >= before + want; }, 60s),
            "Alt+1 plays " + std::to_string(canvas_->click_count() - before) + " of " + std::to_string(want) + " clicks");
    require(e2e::wait_settled([&] { return canvas_->click_count(); }, 2s), "the playback does not end");
    const double took = seconds_since(started);
    const auto clicks = canvas_->clicks();
    require(clicks.size() - before == want, "played " + std::to_string(clicks.size() - before) + " clicks, not " +
                                                std::to_string(want));
    for (size_t i = 0; i < want; ++i)
      require(close_to(clicks[before + i].at, recorded_[i % recorded_.size()], 2), "a played click missed its point");
    report("play", "2 passes played, " + std::to_string(want) + " clicks landed on their recorded points, " +
                       std::to_string(2 * frames_) + " frames in " + fixed(took, 1) + " s");
    shot("3-play");
  }

  // F8 … F9 at 100 ms, the pointer moving up a line meanwhile.
  void auto_click() {
    begin(4, "Auto-clicking every 100 ms: F8 ... F9");
    canvas_->clear_dots();
    canvas_->set_dot_colour(kClickDot);
    set_text(qzr_->control("E_delay"), "100");
    require(e2e::select_combo_item(qzr_->control("CB_s"), "毫秒"), "no unit 毫秒");
    const size_t before = canvas_->click_count();
    require(e2e::place_pointer(canvas_->point(40, 480)), "the pointer does not stay on the canvas");
    require(e2e::press_until(0, VK_F8, [&] { return canvas_->click_count() > before; }, 2s), "F8 does not click");
    constexpr int kStops = 8, kClicksEach = 4;
    for (int i = 1; i <= kStops; ++i) {
      require(wait_until([&] { return canvas_->click_count() >= before + i * kClicksEach; }),
              "F8 clicks " + std::to_string(canvas_->click_count() - before) + " times");
      // Only placed: the clicks show where the pointer is, wherever Wine lets it rest.
      const POINT next = canvas_->point(40 + 40 * i, 480 - 12 * i);
      if (i < kStops) SetCursorPos(next.x, next.y);
    }
    require(e2e::press_until_settled(0, VK_F9, [&] { return canvas_->click_count(); }, 1s, 1500ms),
            "F9 does not stop the clicker");
    const auto all = canvas_->clicks();
    std::vector<double> intervals;
    for (size_t i = before + 1; i < all.size(); ++i) intervals.push_back(e2e::qpc_ms(all[i - 1].qpc, all[i].qpc));
    for (size_t i = before; i < all.size(); ++i)
      require(all[i].message == WM_LBUTTONDOWN && canvas_->in_drawing_area(all[i].at), "a click went astray");
    require(!intervals.empty(), "no intervals");
    std::vector<double> sorted = intervals;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    require(median > 50 && median < 400, "the median interval is " + fixed(median, 1) + " ms");
    report("click", std::to_string(all.size() - before) + " clicks landed, " + std::to_string(intervals.size()) +
                        " intervals measured: median " + fixed(median, 1) + " ms, min " + fixed(sorted.front(), 1) +
                        ", max " + fixed(sorted.back(), 1));
    shot("4-click");
  }

  // 任务设置: Ctrl+5 takes the patch's point and colour, the task plays the star, and the
  // watcher fires it once the patch turns to that colour.
  void pixel_task() {
    begin(5, "A pixel-colour task: Ctrl+5 takes the patch's point and colour");
    canvas_->clear_dots();
    canvas_->set_dot_colour(kTaskDot);
    canvas_->set_patch(kGreen);
    press(qzr_->control("sbu_task"));
    HWND window = nullptr;
    require(wait_until([&] { return (window = e2e::visible_top_level_window(qzr_->pid(), L"TForm_task")); }),
            "任务设置 opens no task window");
    auto control = [&](const char* name) { return e2e::find_control(window, name); };
    press(control("SpeedButton_getcolor"));
    auto question = qzr_->wait_message_box_with(kCaptureQuestion);
    require(question.has_value(), "取点颜色 asks nothing");
    question->answer(IDNO);
    require(wait_until([&] { return !IsWindow(question->window); }), "the question stays open");

    const POINT at = e2e::move_pointer_settled(canvas_->patch_centre());
    const std::string want_xy = "x" + std::to_string(at.x) + "y" + std::to_string(at.y);
    // Ctrl+5 is registered by the click that asked, once the question is answered: its handler
    // has finished once a marker posted behind it is handled.
    require(e2e::posts_handled(*qzr_), "the task window does not answer");
    require(e2e::press_until(e2e::kCtrl, '5', [&] { return e2e::window_text(control("Label_xy")) == want_xy; }, 2s),
            "Ctrl+5 captures nothing");
    const std::string colour = e2e::window_text(control("Label_getcolor"));
    require(colour == "00C800", "Ctrl+5 took the colour " + colour);
    require(e2e::select_combo_item(control("ComboBox_jbname"), kScriptName), kScriptName + " is not offered");
    press(control("sbu_addtask"));
    require(wait_until([&] {
              return e2e::list_box_items(qzr_->control("ListBox_task")) == std::vector<std::string>{kScriptName};
            }),
            "添加任务 adds no task");
    canvas_->set_patch(kGrey);
    press(control("sbu_statask"));
    require(wait_until([&] { return qzr_->panel(2) == "任务:已启"; }), "启动任务 does not start the watcher");
    shot("5a-task-window");
    press(control("sbu_taskexit"));
    require(wait_until([&] { return !IsWindow(window); }), "退出 leaves the task window open");
    e2e::move_pointer({600, 760});

    begin(5, "The watcher plays the star when the patch turns green");
    const size_t before = canvas_->click_count();
    require(e2e::holds_for([&] { return canvas_->click_count() == before; }, 1500ms),
            "the task played while the patch was grey");
    const auto turned = e2e::qpc_now();
    canvas_->set_patch(kGreen);
    require(wait_until([&] { return canvas_->click_count() >= before + recorded_.size(); }, 30s),
            "the watcher plays nothing after the patch turned");
    const auto clicks = canvas_->clicks();
    const double latency = e2e::qpc_ms(turned, clicks[before].qpc) / 1000.0;
    canvas_->set_patch(kGrey);
    require(e2e::press_until(e2e::kAlt, 'F', [&] { return qzr_->panel(2) == "任务:未启"; }, 1s),
            "Alt+F does not stop the watcher");
    require(e2e::wait_settled([&] { return canvas_->click_count(); }, 2s, 30s), "the task goes on playing");
    for (size_t i = 0; i < recorded_.size(); ++i)
      require(close_to(clicks[before + i].at, recorded_[i], 2), "a click of the task missed its point");
    report("task", "captured " + colour + " at " + std::to_string(at.x) + "," + std::to_string(at.y) +
                       "; the watcher played " + kScriptName + " " + fixed(latency, 1) + " s after the patch turned, " +
                       std::to_string(recorded_.size()) + " clicks landed");
    shot("5b-task-played");
  }

  // Without a web host the third tab is the library: two copies of the star join it, and the
  // chain of the shipped jb_chain.ini shows on its page; the first tab's strip names the keys.
  void library() {
    begin(6, "The library and a chain on the third tab");
    const fs::path folder = fs::path(qzr_->folder()) / L"jb_rec";
    for (const char* copy : {"登录", "退出"})
      fs::copy_file(folder / (win32::widen(kScriptName) + L".ini"), folder / (win32::widen(copy) + L".ini"),
                    fs::copy_options::overwrite_existing);
    HWND tabs = qzr_->control("PageControl1");
    require(tabs && e2e::click_tab(tabs, 2), "the third tab does not open");
    HWND list = qzr_->control("ListView_jb");
    require(list != nullptr, "the third tab has no library");
    const size_t want = 3;
    require(wait_until([&] { return e2e::list_view_rows(list, 1).size() == want; }, 10s),
            [&] { return "the library lists " + std::to_string(e2e::list_view_rows(list, 1).size()) + " scripts"; });
    // The counts come in slices after the names.
    require(wait_until([&] {
              for (const auto& row : e2e::list_view_rows(list, 2))
                if (row[1].empty()) return false;
              return true;
            }),
            "the frame counts do not fill in");
    shot("6a-library");
    HWND pages = qzr_->control("P_library");
    require(pages && e2e::click_tab(pages, 1), "the chains' page does not open");
    const auto steps = e2e::list_view_rows(qzr_->control("ListView_chain"), 3);
    require(steps.size() == 3, "the chain shows " + std::to_string(steps.size()) + " steps");
    shot("6b-chain");
    require(e2e::click_tab(tabs, 0), "the first tab does not open");
    report("library", std::to_string(want) + " scripts listed, a chain of " + std::to_string(steps.size()) +
                          " steps, the first tab's keys: " + qzr_->text("Label_strip_play"));
    shot("6c-keys");
  }

  fs::path out_;
  std::optional<Canvas> canvas_;
  std::optional<e2e::QzrProcess> qzr_;
  int step_ = 0;
  int frames_ = 0;
  std::vector<POINT> recorded_;
};

}  // namespace
}  // namespace qzr::demo

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: qzr_demo <program folder> <output folder>\n");
    return 2;
  }
  const std::filesystem::path folder = qzr::demo::windows_path(qzr::win32::narrow(argv[1]));
  const std::filesystem::path out = qzr::demo::windows_path(qzr::win32::narrow(argv[2]));
  std::optional<qzr::demo::Demo> demo;
  try {
    demo.emplace(folder, out);
    demo->run();
  } catch (const std::exception& e) {
    if (demo) demo->fail_shot();
    std::printf("demo: FAILED: %s\n", e.what());
    std::fflush(stdout);
    return 1;
  }
  return 0;
}
