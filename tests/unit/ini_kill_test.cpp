// Writers killed at random moments: a settings file reads as the old or the new content, a
// scratch recording as a prefix of its frames, and no temporary file of ours outlives the next
// start.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <set>
#include <thread>

#include "ini_fixture.h"
#include "platform/temporary_names.h"

namespace qzr::testing {
namespace {

constexpr int kTrials = 1000;

// A folder in memory where there is one: the test is about kills, not power cuts, and flushes to
// a disk would make it slow.
std::string memory_folder() {
  std::error_code ignored;
  return std::filesystem::is_directory("/dev/shm", ignored) ? "/dev/shm" : "";
}

class IniKill : public IniTest {
 protected:
  IniKill() : IniTest(memory_folder()) {}

  // Runs body in a child that is killed at a random moment after it has started.
  void run_and_kill(const std::function<void()>& body, std::mt19937& random) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      char go = 1;
      if (::write(ready[1], &go, 1) != 1) ::_exit(2);
      body();
      ::_exit(0);
    }
    ::close(ready[1]);
    char go = 0;
    ASSERT_EQ(::read(ready[0], &go, 1), 1);
    ::close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 1000));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself: " << status;
  }

  std::string tail_of(const std::string& name, size_t from) {
    std::ifstream in(dir_.native(name), std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The program's start: our temporaries go. Returns how many there were.
  int start_and_count_temporaries() {
    int before = 0;
    for (const std::string& name : files_.list(dir_.path())) before += is_temporary_name(name);
    files_.remove_stale_temporaries(dir_.path());
    for (const std::string& name : files_.list(dir_.path()))
      EXPECT_FALSE(is_temporary_name(name)) << name << " survived the start";
    return before;
  }
};

// Changes anywhere in option.ini, including the last section where the tail write used to tear.
TEST_F(IniKill, SettingsReadAsTheOldOrTheNewFile) {
  const std::string initial = "[start]\r\nZ=SHIFT\r\nD=F2\r\n[autotask]\r\nx=0\r\n";
  const std::vector<std::function<void(IniFile&)>> cycle = {
      [](IniFile& i) { i.write_string("start", "D", "F12"); },
      [](IniFile& i) { i.write_string("autotask", "x", "1"); },
      [](IniFile& i) { i.write_string("extra", "a", "1"); },
      [](IniFile& i) { i.write_string("start", "D", "A"); },
      [](IniFile& i) { i.erase_section("extra"); },
      [](IniFile& i) { i.write_string("autotask", "x", "0"); },
      [](IniFile& i) { i.write_string("start", "D", "F2"); },
  };
  // The file after each step of the cycle; the last is the first again.
  std::vector<std::string> states;
  put(initial, "model.ini");
  auto model = open("model.ini");
  for (const auto& step : cycle) {
    step(*model);
    states.push_back(get("model.ini"));
  }
  ASSERT_EQ(states.back(), initial);

  put(initial, "option.ini");
  std::mt19937 random(20240611);
  size_t at = states.size() - 1;  // the state the file is in
  std::set<size_t> seen;
  int temporaries = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    run_and_kill(
        [&] {
          auto ini = open("option.ini");
          for (size_t step = (at + 1) % cycle.size();; step = (step + 1) % cycle.size())
            cycle[step](*ini);
        },
        random);
    const std::string now = get("option.ini");
    auto found = std::find(states.begin(), states.end(), now);
    ASSERT_NE(found, states.end()) << "trial " << trial << ": a torn file:\n" << now;
    at = static_cast<size_t>(found - states.begin());
    seen.insert(at);
    temporaries += start_and_count_temporaries();
  }
  std::cout << "settings: " << kTrials << " kills, " << seen.size() << " of " << states.size() << " states met; "
            << temporaries << " kills landed while our temporary file existed (left by the kill, removed at the "
            << "start)\n";
  EXPECT_EQ(seen.size(), states.size()) << "the kills should land in every step";
  EXPECT_GT(temporaries, 0) << "no kill landed while a replace's temporary file existed";
}

// The recorder's frames, written without a flush: a kill leaves the frames before the one in
// hand as they were recorded, and the frame in hand as a prefix of one of the forms it took.
TEST_F(IniKill, ScratchRecordingReadsAsAPrefixOfItsFrames) {
  // Each frame as the recorder writes it: button events replace each other, then the position.
  auto frame_writes = [](int i) {
    const std::string section = std::to_string(i);
    std::vector<std::function<void(IniFile&)>> writes;
    if (i % 7 == 3) {
      writes.push_back([=](IniFile& ini) { ini.write_string(section, "kp", "WM_LBUTTONDOWN"); });
      writes.push_back([=](IniFile& ini) { ini.write_string(section, "kp", "WM_LBUTTONUP"); });
    }
    writes.push_back([=](IniFile& ini) { ini.write_integer(section, "x", i % 1280); });
    writes.push_back([=](IniFile& ini) { ini.write_integer(section, "y", i % 800); });
    return writes;
  };
  // The model: where each frame starts, every form its section takes, and the forms it has
  // between the cut and the write of a shorter end (the button events replacing each other).
  constexpr int kModelFrames = 5000;
  std::vector<size_t> frame_start;
  std::vector<std::vector<std::string>> forms(kModelFrames), cut_forms(kModelFrames);
  {
    auto model = open_scratch("model.ini");
    size_t at = 0;
    for (int i = 0; i < kModelFrames; ++i) {
      frame_start.push_back(at);
      files_.after_cut = [&] { cut_forms[static_cast<size_t>(i)].push_back(tail_of("model.ini", at)); };
      for (const auto& write : frame_writes(i)) {
        write(*model);
        forms[static_cast<size_t>(i)].push_back(tail_of("model.ini", at));
      }
      at += forms[static_cast<size_t>(i)].back().size();
    }
    files_.after_cut = nullptr;
  }
  ASSERT_FALSE(cut_forms[3].empty()) << "the model's frames never make the file shorter";
  const std::string stream = get("model.ini");

  std::mt19937 random(20240612);
  size_t most_frames = 0, cut_inside = 0, between_cut_and_write = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    run_and_kill(
        [&] {
          // The cut and the write follow each other within microseconds; the writer dwells a
          // little between them, so that more kills land there.
          files_.after_cut = [] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(10);
            while (std::chrono::steady_clock::now() < until) {
            }
          };
          files_.remove(dir_.file("jb_rec.ini"));  // a new recording starts from nothing
          auto recorder = open_scratch("jb_rec.ini");
          for (int i = 0;; ++i)
            for (const auto& write : frame_writes(i)) write(*recorder);
        },
        random);
    const std::string now = get("jb_rec.ini");
    // The last section line starts the frame in hand; values never hold '['.
    const size_t last = now.empty() ? 0 : now.rfind("\n[") == std::string::npos ? 0 : now.rfind("\n[") + 1;
    auto frame = std::lower_bound(frame_start.begin(), frame_start.end(), last);
    ASSERT_TRUE(frame != frame_start.end() && *frame == last)
        << "trial " << trial << ": the recording outran the model or broke a frame";
    ASSERT_EQ(now.substr(0, last), stream.substr(0, last)) << "trial " << trial;
    const size_t index = static_cast<size_t>(frame - frame_start.begin());
    const std::string in_hand = now.substr(last);
    bool prefix_of_a_form = false;
    for (const std::string& form : forms[index])
      prefix_of_a_form = prefix_of_a_form || form.compare(0, in_hand.size(), in_hand) == 0;
    ASSERT_TRUE(prefix_of_a_form) << "trial " << trial << ": frame " << index << " reads\n" << in_hand;
    if (!in_hand.empty() && in_hand.back() != '\n') ++cut_inside;
    const auto& cuts = cut_forms[index];
    if (std::find(forms[index].begin(), forms[index].end(), in_hand) == forms[index].end() &&
        std::find(cuts.begin(), cuts.end(), in_hand) != cuts.end())
      ++between_cut_and_write;
    most_frames = std::max(most_frames, index);
    // The frames before the one in hand read back as recorded.
    auto player = open("jb_rec.ini");
    for (size_t i = 0; i < index; i += 97)
      ASSERT_EQ(player->read_integer(std::to_string(i), "y", -1), static_cast<int>(i % 800)) << trial;
    start_and_count_temporaries();
  }
  std::cout << "recording: " << kTrials << " kills, up to " << most_frames << " frames; " << between_cut_and_write
            << " kills landed between the cut and the write of a shorter end, " << cut_inside << " cut inside a line\n";
  EXPECT_GT(between_cut_and_write, 0u) << "no kill landed between the cut and the write of a shorter end";
}

}  // namespace
}  // namespace qzr::testing
