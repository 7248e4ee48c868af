// Memory a script holds while it is played, per frame, for the engine's two forms of a file:
// held whole (as every file was before long files got their own form) and the long-file form.
// Heap in use (mallinfo2) after opening the script, reading [all] and playing frames from its
// start and its end, minus the heap before; also the player's and the recorder's cost per frame.
#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ini/ini_file.h"
#include "platform/headless/iconv_codec.h"
#include "platform/headless/posix_files.h"

using Clock = std::chrono::steady_clock;

namespace {

size_t heap_in_use() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;  // blocks from the arena and those mapped on their own
}

double us_since(Clock::time_point t) { return std::chrono::duration<double, std::micro>(Clock::now() - t).count(); }

void write_script(const std::string& path, int frames) {
  std::ofstream out(path, std::ios::binary);
  std::string chunk;
  for (int i = 0; i < frames; ++i) {
    chunk += "[" + std::to_string(i) + "]\r\n";
    if (i % 7 == 3) chunk += "kp=WM_LBUTTONDOWN\r\n";
    chunk += "x=" + std::to_string(i % 1280) + "\r\ny=" + std::to_string(i % 800) + "\r\n";
    if (chunk.size() > (1 << 20)) {
      out << chunk;
      chunk.clear();
    }
  }
  out << chunk << "[all]\r\nvalue=" << frames << "\r\n";
}

void measure(const std::string& path, int frames, const char* form, size_t kept_whole) {
  qzr::headless::PosixFileSystem files;
  qzr::headless::IconvCodec codec;
  malloc_trim(0);
  const size_t before = heap_in_use();
  auto t = Clock::now();
  qzr::IniFile script(files, codec, path, qzr::IniFile::Writes::ScratchTail, kept_whole);
  const int n = script.read_integer("all", "value", 0);
  const double open_ms = us_since(t) / 1000;
  constexpr int kPlayed = 2000;
  t = Clock::now();
  bool right = n == frames;
  for (int i = 0; i < kPlayed; ++i) {
    const int f = i < kPlayed / 2 ? i : frames - kPlayed + i;
    auto frame = script.read_strings(std::to_string(f), {{"x", ""}, {"y", ""}, {"kp", "0"}});
    right = right && frame[0] == std::to_string(f % 1280);
  }
  const double play_us = us_since(t) / kPlayed;
  const size_t held = heap_in_use() - before;
  // The recorder's pattern on the same object: new last sections, kp written twice, x and y.
  constexpr int kRecorded = 1000;
  t = Clock::now();
  for (int i = 0; i < kRecorded; ++i) {
    const std::string section = std::to_string(frames + i);
    script.write_string(section, "kp", "WM_LBUTTONDOWN");
    script.write_string(section, "kp", "WM_LBUTTONUP");
    script.write_strings(section, {{"x", "1"}, {"y", "2"}});
  }
  const double record_us = us_since(t) / kRecorded;
  const size_t held_after = heap_in_use() - before;
  std::printf("%9d frames %-6s  held %8.1f MB = %6.1f bytes/frame (after %d more recorded: %6.1f)"
              "  open %8.1f ms  play %6.2f us/frame  record %6.2f us/frame%s\n",
              frames, form, held / 1e6, static_cast<double>(held) / frames, kRecorded,
              static_cast<double>(held_after) / (frames + kRecorded), open_ms, play_us, record_us,
              right ? "" : "  WRONG VALUES");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = (std::filesystem::temp_directory_path() / "qzr-ini-memory-bench").string();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
  for (int frames : {100000, quick ? 300000 : 3000000}) {
    const std::string path = folder + "/jb_rec.ini";
    write_script(path, frames);
    std::printf("script of %d frames: %.1f MB\n", frames, std::filesystem::file_size(path) / 1e6);
    measure(path, frames, "whole", SIZE_MAX);
    write_script(path, frames);
    measure(path, frames, "long", qzr::IniFile::kKeptWholeUpTo);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
