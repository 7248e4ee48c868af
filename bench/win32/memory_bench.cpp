// Private memory of the real QZR.exe beside a minimal Win32 program built with the same
// toolchain (this executable with --minimal: one window and a message loop): after start, while
// each of the program's windows is open and after all were, and while it plays a script of
// 100,000 frames. Then, in a fresh copy of the program, what a played frame costs: a long
// recording (3,000,000 frames, each with kp and an ev of two events, as the recorder writes a
// click) played, its largest private memory from the press until it has played for a while,
// less that before the press, over the frames. Private memory is Linux's count of the process's
// anonymous resident pages plus its swapped ones (Wine runs each Windows process as one Linux
// process, and its own loader and heaps count the same in both programs).
// GetProcessMemoryInfo's working set is shown beside it; its PrivateUsage reads 0 for another
// process under Wine.
//
//   memory_bench [--frames=100000] [--script-frames=3000000] [--play-seconds=5]
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driver/input.h"
#include "driver/proven_press.h"
#include "driver/target_window.h"
#include "driver/wait_until.h"
#include "driver/windows_of.h"
#include "measure.h"
#include "platform/win32/wide.h"

namespace {

using namespace std::chrono_literals;
using qzr::bench::LinuxProcess;
using qzr::e2e::TargetWindow;
using qzr::e2e::visible_top_level_window;
using qzr::e2e::wait_until;
constexpr wchar_t kMinimalClass[] = L"QzrMemoryBenchMinimal";

LRESULT CALLBACK minimal_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

int run_minimal() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = minimal_proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kMinimalClass;
  RegisterClassW(&wc);
  HWND w = CreateWindowExW(0, kMinimalClass, L"minimal", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200, nullptr,
                           nullptr, wc.hInstance, nullptr);
  if (!w) return 1;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

struct Figure {
  double private_kb = -1;  // Linux: RssAnon + VmSwap
  double working_set_kb = -1;
};

Figure measure(const LinuxProcess& linux_process, HANDLE process) {
  Figure f;
  f.private_kb = linux_process.private_kb();
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters)) {
    f.working_set_kb = static_cast<double>(counters.WorkingSetSize) / 1024;
  }
  return f;
}

void print_row(const char* what, const Figure& f, const Figure& minimal) {
  std::printf("| %-40s | %8.1f | %+8.1f | %8.1f |\n", what, f.private_kb / 1024,
              (f.private_kb - minimal.private_kb) / 1024, f.working_set_kb / 1024);
}

// Lets the process settle: its figure no longer grows over half a second.
Figure settled(const LinuxProcess& p, HANDLE process) {
  Figure last = measure(p, process);
  for (int i = 0; i < 10; ++i) {
    Sleep(500);
    const Figure now = measure(p, process);
    if (now.private_kb <= last.private_kb) return now;
    last = now;
  }
  return last;
}

const char kOptions[] = "[start]\r\nZ=SHIFT\r\nD=F2\r\n[stop]\r\nZ=CTRL\r\nD=B\r\n";

// A recording of `frames` clicks inside the target, one a frame: kp is the frame's last event,
// ev both with their points, then the pointer. Written in pieces: the file is 200 MB.
bool write_click_script(const std::wstring& path, const TargetWindow& target, long frames) {
  std::ofstream out(std::filesystem::path(path), std::ios::binary);
  std::string chunk;
  for (long i = 0; i < frames; ++i) {
    const POINT p = target.point(60 + static_cast<int>(i % 280), 40 + static_cast<int>(i % 220));
    const std::string at = std::to_string(p.x) + "," + std::to_string(p.y);
    chunk += "[" + std::to_string(i) + "]\r\nkp=WM_LBUTTONUP\r\nev=Ld" + at + " Lu" + at + "\r\nx=" +
             std::to_string(p.x) + "\r\ny=" + std::to_string(p.y) + "\r\n";
    if (chunk.size() >= (size_t{1} << 20)) {
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      chunk.clear();
    }
  }
  chunk += "[all]\r\nvalue=" + std::to_string(frames) + "\r\n";
  out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  return static_cast<bool>(out.flush());
}

struct PlayedScript {
  double bytes_a_frame = -1;  // the goal's figure; negative when nothing was measured
};

// A fresh copy of the program plays a long recording: memory before the press, the largest
// until its first frame showed (the index being built), the largest in `play_seconds` of
// playing after it, and what the largest of both costs a frame.
PlayedScript played_script_memory(long frames, long play_seconds) {
  PlayedScript result;
  qzr::e2e::TargetOptions options;
  options.bounds = {40, 60, 440, 360};
  TargetWindow target(options);
  const auto run = qzr::bench::start_qzr("memory_bench", {{"option.ini", kOptions}});
  if (!run) return result;
  auto& qzr = *run;
  const LinuxProcess program = qzr.linux_process();
  if (!program.found()) {
    std::printf("memory_bench: the program's Linux process is not found\n");
    return result;
  }
  const auto written_from = std::chrono::steady_clock::now();
  if (!write_click_script(qzr.folder() + L"\\jb_rec.ini", target, frames)) {
    std::printf("memory_bench: cannot write the script\n");
    return result;
  }
  const double write_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - written_from).count();
  const uintmax_t file_size = std::filesystem::file_size(std::filesystem::path(qzr.folder() + L"\\jb_rec.ini"));
  SendMessageW(qzr.control("TrackBar_main"), TBM_SETPOS, TRUE, 20);
  SetCursorPos(1200, 760);  // away from the target: the first frame's move shows
  const Figure before = settled(program, qzr.handle());
  target.clear();

  if (!qzr::e2e::press_delivered(MOD_SHIFT, VK_F2)) {
    std::printf("memory_bench: the play hotkey was not delivered\n");
    return result;
  }
  const auto pressed = std::chrono::steady_clock::now();
  double loading_kb = before.private_kb;
  auto largest = [&](double& into) {
    into = std::max(into, program.private_kb());
    Sleep(20);
  };
  // The index is built before the first frame plays; a few minutes is far beyond any load.
  const auto give_up = pressed + std::chrono::minutes(5);
  while (target.move_count() == 0 && std::chrono::steady_clock::now() < give_up) largest(loading_kb);
  if (target.move_count() == 0) {
    std::printf("memory_bench: the long script did not start playing\n");
    return result;
  }
  const double load_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count();
  double playing_kb = before.private_kb;
  const auto play_until = std::chrono::steady_clock::now() + std::chrono::seconds(play_seconds);
  while (std::chrono::steady_clock::now() < play_until) largest(playing_kb);
  const size_t moves = target.move_count(), buttons = target.button_count();
  qzr::e2e::press_hotkey(MOD_CONTROL, 'B');

  std::printf("\nA played recording of %ld frames (%.1f MB, kp and an ev of two events a frame, written in %.1f s):"
              " a fresh QZR, MB\n\n", frames, static_cast<double>(file_size) / (1024 * 1024), write_s);
  std::printf("| %-46s | %8s | %8s | %12s |\n", "state", "private", "vs before", "bytes/frame");
  std::printf("|---|---:|---:|---:|\n");
  auto row = [&](const std::string& what, double kb) {
    std::printf("| %-46s | %8.1f | %+8.1f | %12.2f |\n", what.c_str(), kb / 1024, (kb - before.private_kb) / 1024,
                (kb - before.private_kb) * 1024 / static_cast<double>(frames));
  };
  row("before the press", before.private_kb);
  row(qzr::bench::format("loading, %.1f s to its first frame (largest)", load_s), loading_kb);
  row(qzr::bench::format("playing %.0f s after it (largest)", static_cast<double>(play_seconds)), playing_kb);
  std::printf("\nthe target window got %zu pointer moves and %zu button events while it played\n", moves, buttons);
  result.bytes_a_frame = (std::max(loading_kb, playing_kb) - before.private_kb) * 1024 / static_cast<double>(frames);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && !std::strcmp(argv[1], "--minimal")) return run_minimal();
  const long frames = qzr::bench::arg(argc, argv, "--frames", 100000);
  const long script_frames = qzr::bench::arg(argc, argv, "--script-frames", 3000000);
  const long play_seconds = qzr::bench::arg(argc, argv, "--play-seconds", qzr::bench::quick() ? 2 : 5);

  // The minimal program first.
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(self) + L"\" --minimal";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION minimal{};
  if (!CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &minimal)) {
    std::printf("memory_bench: cannot start the minimal program\n");
    return 1;
  }
  CloseHandle(minimal.hThread);
  HWND minimal_window = nullptr;
  wait_until([&] { return (minimal_window = visible_top_level_window(minimal.dwProcessId, kMinimalClass)) != nullptr; },
             20s);
  const LinuxProcess minimal_linux = LinuxProcess::find({qzr::bench::own_exe_name(), "--minimal"});
  if (!minimal_window || !minimal_linux.found()) {
    std::printf("memory_bench: the minimal program shows no window or its Linux process is not found\n");
    TerminateProcess(minimal.hProcess, 1);
    return 1;
  }
  const Figure base = settled(minimal_linux, minimal.hProcess);
  PostMessageW(minimal_window, WM_CLOSE, 0, 0);
  WaitForSingleObject(minimal.hProcess, 10000);
  CloseHandle(minimal.hProcess);

  std::string script;
  script.reserve(static_cast<size_t>(frames) * 24);
  for (long i = 0; i < frames; ++i)
    script += "[" + std::to_string(i) + "]\r\nx=" + std::to_string(100 + i % 400) + "\r\ny=" + std::to_string(100 + i % 300) + "\r\n";
  script += "[all]\r\nvalue=" + std::to_string(frames) + "\r\n";
  auto run = qzr::bench::start_qzr("memory_bench", {{"option.ini", kOptions}, {"jb_rec.ini", script}});
  if (!run) return 1;
  auto& qzr = *run;
  const LinuxProcess program = qzr.linux_process();
  if (!program.found()) {
    std::printf("memory_bench: the program's Linux process is not found\n");
    return 1;
  }
  const Figure started = settled(program, qzr.handle());

  std::printf("Private memory, MB (Linux: anonymous resident + swapped), beside a minimal Win32 program\n\n");
  std::printf("| %-40s | %8s | %8s | %8s |\n", "process, state", "private", "vs min.", "work set");
  std::printf("|---|---:|---:|---:|\n");
  print_row("minimal Win32 program, one window", base, base);
  print_row("QZR after start", started, base);

  // Each window in turn, opened with its button on the main window and closed again.
  const struct {
    const char* button;
    const wchar_t* cls;
  } windows[] = {{"SpeedButton7", L"TForm_hkset"}, {"sbu_set", L"TForm_xxset"}, {"sbu_task", L"TForm_task"},
                 {"SpeedButton2", L"TForm_addjb"}, {"SpeedButton3", L"TForm_readjb"}};
  double largest_open = started.private_kb;
  for (const auto& w : windows) {
    HWND button = qzr.control(w.button);
    HWND window = nullptr;
    if (button) {
      PostMessageW(button, BM_CLICK, 0, 0);  // posted: a modal window's button returns when it closes
      wait_until([&] { return (window = visible_top_level_window(qzr.pid(), w.cls)) != nullptr; });
    }
    const std::string name = "QZR with " + qzr::win32::narrow(w.cls) + " open";
    if (!window) {
      std::printf("| %-40s | not opened |\n", name.c_str());
      continue;
    }
    const Figure open = settled(program, qzr.handle());
    print_row(name.c_str(), open, base);
    largest_open = std::max(largest_open, open.private_kb);
    PostMessageW(window, WM_CLOSE, 0, 0);
    wait_until([&] { return !IsWindow(window) || !IsWindowVisible(window); });
  }
  print_row("QZR after every window was opened", settled(program, qzr.handle()), base);

  // Playing the whole script at the fastest pace.
  HWND speed = qzr.control("TrackBar_main");
  SendMessageW(speed, TBM_SETPOS, TRUE, 20);
  qzr::e2e::press_hotkey(MOD_SHIFT, VK_F2);
  Sleep(5000);
  Figure playing = measure(program, qzr.handle());
  for (int i = 0; i < 4; ++i) {
    Sleep(1000);
    const Figure now = measure(program, qzr.handle());
    if (now.private_kb > playing.private_kb) playing = now;
  }
  const std::string playing_name = "QZR playing " + std::to_string(frames) + " frames (largest)";
  print_row(playing_name.c_str(), playing, base);
  qzr::e2e::press_hotkey(MOD_CONTROL, 'B');

  constexpr double kLimitKb = 8 * 1024;
  const double above = started.private_kb - base.private_kb;
  std::printf("\nlargest with a window open: %+.1f MB over the minimal program; while playing %+.1f MB\n",
              (largest_open - base.private_kb) / 1024, (playing.private_kb - base.private_kb) / 1024);
  qzr::bench::print_goal(
      "memory", qzr::bench::format("%.1f MB private after start, %+.1f MB over a minimal Win32 program's %.1f MB",
                                   started.private_kb / 1024, above / 1024, base.private_kb / 1024),
      "+8 MB", above / kLimitKb, above <= kLimitKb);
  run.reset();  // one copy of the program at a time

  const PlayedScript played = played_script_memory(script_frames, play_seconds);
  if (played.bytes_a_frame < 0) return 1;
  constexpr double kFrameLimit = 16;
  qzr::bench::print_goal("frame_memory",
                         qzr::bench::format("%.2f bytes a frame of a played %.0f-frame recording with ev",
                                            played.bytes_a_frame, static_cast<double>(script_frames)),
                         "16 bytes", played.bytes_a_frame / kFrameLimit, played.bytes_a_frame <= kFrameLimit);
  return 0;
}
