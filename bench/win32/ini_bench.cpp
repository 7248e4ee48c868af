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
#include "measure.h"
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
  // A frame's x and y, and a frame's x, y and kp, as the recorder and the player do them.
  std::function<void(const std::string&, const std::string&, const std::string&)> write_xy;
  std::function<std::vector<std::string>(const std::string&)> read_frame;
};

Access ours(qzr::IniFile& ini) {
  return {[&ini](const std::string& s, const std::string& k, const std::string& v) { ini.write_string(s, k, v); },
          [&ini](const std::string& s, const std::string& k, const std::string& d) { return ini.read_string(s, k, d); },
          [&ini](const std::string& s, const std::string& x, const std::string& y) {
            ini.write_strings(s, {{"x", x}, {"y", y}});
          },
          [&ini](const std::string& s) { return ini.read_strings(s, {{"x", "0"}, {"y", "0"}, {"kp", "0"}}); }};
}

Access windows_api(const std::string& path) {
  return {[path](const std::string& s, const std::string& k, const std::string& v) {
            if (!WritePrivateProfileStringA(s.c_str(), k.c_str(), v.c_str(), path.c_str())) std::exit(1);
          },
          [path](const std::string& s, const std::string& k, const std::string& d) {
            char buffer[2048];
            DWORD n = GetPrivateProfileStringA(s.c_str(), k.c_str(), d.c_str(), buffer, sizeof buffer, path.c_str());
            return std::string(buffer, n);
          },
          [path](const std::string& s, const std::string& x, const std::string& y) {
            if (!WritePrivateProfileStringA(s.c_str(), "x", x.c_str(), path.c_str()) ||
                !WritePrivateProfileStringA(s.c_str(), "y", y.c_str(), path.c_str()))
              std::exit(1);
          },
          [path](const std::string& s) {
            std::vector<std::string> values;
            for (const char* key : {"x", "y", "kp"}) {
              char buffer[2048];
              DWORD n = GetPrivateProfileStringA(s.c_str(), key, "0", buffer, sizeof buffer, path.c_str());
              values.emplace_back(buffer, n);
            }
            return values;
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
    a.write_xy(section, std::to_string(100 + i % 1000), std::to_string(200 + i % 600));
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
    const std::vector<std::string> v = a.read_frame(section);
    if (v[0] != std::to_string(100 + i % 1000) || v[1] != std::to_string(200 + i % 600) ||
        v[2] != (i % 4 == 0 ? "WM_LBUTTONDOWN" : "0")) {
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
  const bool quick = qzr::bench::quick();
  const int frames_measured = option(argc, argv, "--frames", quick ? 50 : 200);
  const int api_frames_100k = option(argc, argv, "--api-frames-100k", quick ? 10 : frames_measured);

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
  // One read of an unchanged file against one look at it, and one write (a changed value in the
  // last section) against the open, write and close it needs plus one look, taking turns. The
  // write is the scratch recording's tail write: settings take the flushed atomic replace on
  // purpose, which costs a flush to the disk whatever the engine does.
  const std::string single = folder + "\\single.ini";
  const std::wstring single_w = qzr::win32::widen(single);
  put(single, script(1000, true));
  double read_us = 1e9, look_us = 1e9, write_us = 1e9, bare_us = 1e9, tail_us = 1e9;
  {
    qzr::IniFile ini(files, codec, single, qzr::IniFile::Writes::ScratchTail);
    ini.read_string("0", "x", "0");
    Sleep(100);  // a look within a tick of the file's last change needs the identity as well
    const int calls = 500;
    for (int round = 0; round < 5; ++round) {
      auto start = Clock::now();
      for (int i = 0; i < calls; ++i) ini.read_string("999", "x", "0");
      read_us = std::min(read_us, ms_since(start) * 1000 / calls);
      start = Clock::now();
      for (int i = 0; i < calls; ++i) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        GetFileAttributesExW(single_w.c_str(), GetFileExInfoStandard, &data);
      }
      look_us = std::min(look_us, ms_since(start) * 1000 / calls);
      const int writes = 100;
      start = Clock::now();
      for (int i = 0; i < writes; ++i) ini.write_string("all", "value", i % 2 ? "1000" : "1001");
      write_us = std::min(write_us, ms_since(start) * 1000 / writes);
      const std::string tail = "value=1000\r\n";
      start = Clock::now();
      for (int i = 0; i < writes; ++i) {
        HANDLE h = CreateFileW(single_w.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        LARGE_INTEGER at;
        at.QuadPart = -static_cast<LONGLONG>(tail.size());
        SetFilePointerEx(h, at, nullptr, FILE_END);
        DWORD written = 0;
        WriteFile(h, tail.data(), static_cast<DWORD>(tail.size()), &written, nullptr);
        CloseHandle(h);
      }
      bare_us = std::min(bare_us, ms_since(start) * 1000 / writes);
      // What the write asks of the file system: the tail write proven on its handle, then the
      // look that learns the new stamp. The rest of the write's time is the engine's own.
      uint64_t identity = 0;
      std::optional<qzr::FileStamp> expected = files.stamp(single);
      const uint64_t size = expected ? expected->size : 0;
      start = Clock::now();
      for (int i = 0; i < writes; ++i) {
        files.rewrite_tail_of(single, expected, identity, size - tail.size(), tail);
        expected = files.stamp(single);
      }
      tail_us = std::min(tail_us, ms_since(start) * 1000 / writes);
    }
  }
  DeleteFileW(single_w.c_str());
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
  std::printf("one read of an unchanged file %.1f us, GetFileAttributesExW %.1f us; one write %.1f us, "
              "open + write + close %.1f us (best of 5 rounds)\n", read_us, look_us, write_us, bare_us);
  std::printf("the write's parts: the tail write proven on its handle and one look %.1f us (the bare write and "
              "one look %.1f); the engine's own %.1f us\n",
              tail_us, bare_us + look_us, write_us - tail_us);
  const double read_limit = 3 * look_us, write_limit = bare_us + look_us;
  std::printf("goal file_read: %.1f us (limit %.1f us = 3 x GetFileAttributesExW, ratio %.2f) %s\n", read_us,
              read_limit, read_us / read_limit, read_us <= read_limit ? "met" : "not met");
  std::printf("goal file_write: %.1f us (limit %.1f us = open + write + close + one look, ratio %.2f) %s\n",
              write_us, write_limit, write_us / write_limit, write_us <= write_limit ? "met" : "not met");
  return 0;
}
