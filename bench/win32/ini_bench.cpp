// Cost per frame of the recorder's writes and the player's reads on scripts that already hold
// 1,000, 10,000 and 100,000 frames: our INI engine against the Windows private-profile functions,
// side by side in one run.
//
// Recorder, per frame i: every fourth frame first gets an event, "kp" written twice (the second
// write replaces the first, as when two events fall into one frame), then "x" and "y"; the frame's
// section is always new and last, as while recording. Player, per frame i: "x", "y" and "kp" of
// section i, after one read of "value" of "all" before the first frame.
//
//   ini_bench [--frames=200] [--api-frames-100k=N]
// The Windows API at 100,000 frames takes about a second per frame; --api-frames-100k=20 keeps a
// run short (the figure is still per frame).
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ini/ini_file.h"
#include "platform/win32/codec.h"
#include "platform/win32/files.h"
#include "platform/win32/wide.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string frame(int i, bool with_all_keys) {
  std::string s = "[" + std::to_string(i) + "]\r\n";
  if (with_all_keys && i % 4 == 0) s += "kp=WM_LBUTTONDOWN\r\n";
  s += "x=" + std::to_string(100 + i % 1000) + "\r\ny=" + std::to_string(200 + i % 600) + "\r\n";
  return s;
}

// A recording cut at `frames` frames (no "all" yet), or a finished script.
std::string script(int frames, bool finished) {
  std::string s;
  s.reserve(static_cast<size_t>(frames) * 32);
  for (int i = 0; i < frames; ++i) s += frame(i, true);
  if (finished) s += "[all]\r\nvalue=" + std::to_string(frames) + "\r\n";
  return s;
}

void put(const std::string& path, const std::string& bytes) {
  HANDLE h = CreateFileW(qzr::win32::widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
  DWORD written = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
}

// The two ways of doing one operation.
struct Access {
  std::function<void(const std::string&, const std::string&, const std::string&)> write;
  std::function<std::string(const std::string&, const std::string&, const std::string&)> read;
};

Access ours(qzr::IniFile& ini) {
  return {[&ini](const std::string& s, const std::string& k, const std::string& v) { ini.write_string(s, k, v); },
          [&ini](const std::string& s, const std::string& k, const std::string& d) { return ini.read_string(s, k, d); }};
}

Access windows_api(const std::string& path) {
  return {[path](const std::string& s, const std::string& k, const std::string& v) {
            if (!WritePrivateProfileStringA(s.c_str(), k.c_str(), v.c_str(), path.c_str())) std::exit(1);
          },
          [path](const std::string& s, const std::string& k, const std::string& d) {
            char buffer[2048];
            DWORD n = GetPrivateProfileStringA(s.c_str(), k.c_str(), d.c_str(), buffer, sizeof buffer, path.c_str());
            return std::string(buffer, n);
          }};
}

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Milliseconds per frame of `count` recorder frames after frame `first`.
double record(const Access& a, int first, int count) {
  auto start = Clock::now();
  for (int i = first; i < first + count; ++i) {
    const std::string section = std::to_string(i);
    if (i % 4 == 0) {
      a.write(section, "kp", "WM_LBUTTONDOWN");
      a.write(section, "kp", "WM_LBUTTONUP");
    }
    a.write(section, "x", std::to_string(100 + i % 1000));
    a.write(section, "y", std::to_string(200 + i % 600));
  }
  return ms_since(start) / count;
}

// Milliseconds per frame of `count` player frames from frame `first`; checks what it reads.
double play(const Access& a, int frames, int first, int count) {
  auto start = Clock::now();
  if (a.read("all", "value", "0") != std::to_string(frames)) {
    std::fprintf(stderr, "wrong frame count read\n");
    std::exit(1);
  }
  for (int i = first; i < first + count; ++i) {
    const std::string section = std::to_string(i);
    if (a.read(section, "x", "0") != std::to_string(100 + i % 1000) ||
        a.read(section, "y", "0") != std::to_string(200 + i % 600) ||
        a.read(section, "kp", "0") != (i % 4 == 0 ? "WM_LBUTTONDOWN" : "0")) {
      std::fprintf(stderr, "wrong frame %d read\n", i);
      std::exit(1);
    }
  }
  return ms_since(start) / count;
}

int option(int argc, char** argv, const char* name, int fallback) {
  const size_t n = std::strlen(name);
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], name, n) == 0 && argv[i][n] == '=') return std::atoi(argv[i] + n + 1);
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames_measured = option(argc, argv, "--frames", 200);
  const int api_frames_100k = option(argc, argv, "--api-frames-100k", frames_measured);

  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::string folder = qzr::win32::narrow(std::wstring(temp) + L"qzr_ini_bench_" +
                                                std::to_wstring(GetCurrentProcessId()));
  CreateDirectoryW(qzr::win32::widen(folder).c_str(), nullptr);
  qzr::win32::Win32FileSystem files;
  qzr::win32::Win32Codec codec;

  struct Row {
    int frames;
    int api_count;
    double open_ms;  // our engine's first read of the file (reads and indexes it)
    double ours_record, api_record, ours_play, api_play;
  };
  std::vector<Row> rows;
  for (int frames : {1000, 10000, 100000}) {
    Row row{frames, frames == 100000 ? api_frames_100k : frames_measured, 0, 0, 0, 0, 0};
    const std::string base = folder + "\\" + std::to_string(frames);

    // Recorder: both continue a recording that holds `frames` frames.
    const std::string recording = script(frames, false);
    put(base + "_rec_ours.ini", recording);
    put(base + "_rec_api.ini", recording);
    {
      qzr::IniFile ini(files, codec, base + "_rec_ours.ini", qzr::IniFile::Writes::ScratchTail);
      auto start = Clock::now();
      ini.read_string("0", "x", "0");
      row.open_ms = ms_since(start);
      row.ours_record = record(ours(ini), frames, frames_measured);
    }
    row.api_record = record(windows_api(base + "_rec_api.ini"), frames, row.api_count);

    // Player: both read the last frames of a finished script of `frames` frames.
    const std::string finished = script(frames, true);
    put(base + "_play_ours.ini", finished);
    put(base + "_play_api.ini", finished);
    {
      qzr::IniFile ini(files, codec, base + "_play_ours.ini");
      ini.read_string("0", "x", "0");
      row.ours_play = play(ours(ini), frames, frames - frames_measured, frames_measured);
    }
    row.api_play = play(windows_api(base + "_play_api.ini"), frames, frames - row.api_count, row.api_count);
    rows.push_back(row);
    for (const char* suffix : {"_rec_ours.ini", "_rec_api.ini", "_play_ours.ini", "_play_api.ini"})
      DeleteFileW(qzr::win32::widen(base + suffix).c_str());
  }
  RemoveDirectoryW(qzr::win32::widen(folder).c_str());

  std::printf("INI engine: milliseconds per frame, %d frames after the file's own\n", frames_measured);
  std::printf("%9s | %12s %12s %9s | %12s %12s %9s | %9s\n", "frames", "record ours", "record API",
              "API/ours", "play ours", "play API", "API/ours", "open ours");
  for (const Row& r : rows) {
    std::printf("%9d | %12.4f %12.4f %8.0fx | %12.4f %12.4f %8.0fx | %7.1fms%s\n", r.frames,
                r.ours_record, r.api_record, r.api_record / r.ours_record, r.ours_play, r.api_play,
                r.api_play / r.ours_play, r.open_ms,
                r.api_count != frames_measured ? "  (API: fewer frames)" : "");
  }
  const Row& small = rows.front();
  const Row& big = rows.back();
  std::printf("our engine, cost at 100,000 frames / cost at 1,000: record %.2fx, play %.2fx (target <= 2x)\n",
              big.ours_record / small.ours_record, big.ours_play / small.ours_play);
  std::printf("Windows API, cost at 100,000 frames / cost at 1,000: record %.0fx, play %.0fx\n",
              big.api_record / small.api_record, big.api_play / small.api_play);
  std::printf("(under Wine the API's reads hit its cache once a file is about 2 s old; Windows\n"
              " reads the file on every call)\n");
  return 0;
}
