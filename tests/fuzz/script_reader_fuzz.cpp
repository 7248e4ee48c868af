// A script of any bytes played by the player itself over the headless platform. Once it has
// played kFrameBound frames the stop hotkey's request arrives, as a message during the next
// frame's pace wait, so a script whose count claims a billion frames ends after the frame in
// hand. What the platform recorded is then held against the file as a fresh read gives it.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "check.h"

#include "ini/ini_file.h"
#include "memory_files.h"
#include "platform/desktop.h"
#include "platform/headless/headless_platform.h"
#include "script/playback.h"
#include "script/script_format.h"
#include "script/script_paths.h"
#include "state/program_state.h"

using namespace qzr;

namespace {

constexpr int32_t kFrameBound = 4096;
// The track bar's position in a fresh main window: 20 ms a frame. Every position of the bar
// waits a little, and only a wait handles the stop's message.
constexpr int kSpeed = 10;
constexpr double kFrameMs = 40 - 2 * kSpeed;

bool known_button(uint32_t button) {
  return button == kLeftDown || button == kLeftUp || button == kRightDown || button == kRightUp;
}

// The main window as the player asks it. The player reads the speed once before each frame,
// which marks where each frame's button events begin.
class BoundedView final : public PlayerView {
 public:
  BoundedView(headless::HeadlessPlatform& platform, Playback& playback) : platform_(platform), playback_(playback) {}

  int speed() override {
    const size_t played = platform_.pointer_moves().size();
    // One pointer move a frame. The stop is handled inside a frame's wait, so no frame begins
    // after it; the bound also ends a player that never handles it.
    FUZZ_CHECK(played == buttons_before.size());
    FUZZ_CHECK(!stop_handled);
    FUZZ_CHECK(played <= static_cast<size_t>(kFrameBound));
    buttons_before.push_back(platform_.button_events().size());
    if (played == static_cast<size_t>(kFrameBound) && !stop_posted_) {
      stop_posted_ = true;
      platform_.at(platform_.now(), [this] {
        // What the stop hotkey does to a playback.
        playback_.stop();
        stop_handled = true;
        played_at_stop = platform_.pointer_moves().size();
      });
    }
    return kSpeed;
  }
  bool task_watcher_on() override { return false; }

  std::vector<size_t> buttons_before;  // button events synthesized before each frame began
  bool stop_handled = false;
  size_t played_at_stop = 0;

 private:
  headless::HeadlessPlatform& platform_;
  Playback& playback_;
  bool stop_posted_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::MemoryFiles files;
  headless::HeadlessPlatform platform("C:\\qzr\\QZR.exe");
  platform.use_files(&files);
  ProgramState state;
  state.app_path = "C:\\qzr\\";
  const std::string path = named_script_path(state.app_path, "a");
  files.files[path] = std::string(reinterpret_cast<const char*>(data), size);

  Playback playback(platform, state);
  BoundedView view(platform, playback);
  playback.play(view, "a", 0);

  FUZZ_CHECK(!playback.playing());
  FUZZ_CHECK(platform.boxes().empty());
  FUZZ_CHECK(platform.reported_errors().empty());
  FUZZ_CHECK(platform.working_set_trims() == 1);

  IniFile script(files, platform.codec(), path);
  const int32_t count = script.read_integer(kAllSection, kFrameCountKey, 0);
  const std::vector<Point>& moves = platform.pointer_moves();
  const std::vector<headless::ButtonEvent>& buttons = platform.button_events();
  const size_t played = moves.size();
  // Every frame the file counts, up to the bound and the frame in hand when the stop came.
  const size_t expected = static_cast<size_t>(std::clamp<int32_t>(count, 0, kFrameBound + 1));
  FUZZ_CHECK(played == expected);
  FUZZ_CHECK(view.stop_handled == (count > kFrameBound));
  FUZZ_CHECK(!view.stop_handled || played == view.played_at_stop + 1);
  FUZZ_CHECK(view.buttons_before.size() == played);
  // Each frame waits its pace and nothing more: the frame's own reads take no virtual time.
  FUZZ_CHECK(platform.now() == kFrameMs * static_cast<double>(played));

  for (size_t i = 0; i < played; ++i) {
    const std::string section = frame_section(static_cast<int32_t>(i));
    const Point at{script.read_integer(section, kFrameXKey, 0), script.read_integer(section, kFrameYKey, 0)};
    FUZZ_CHECK(moves[i] == at);
    const size_t begin = view.buttons_before[i];
    const size_t end = i + 1 < played ? view.buttons_before[i + 1] : buttons.size();
    FUZZ_CHECK(begin <= end && end - begin <= 4);
    const ButtonSequence recorded = buttons_for_event(script.read_string(section, kFrameEventKey, "0"));
    FUZZ_CHECK(end - begin == static_cast<size_t>(recorded.count));
    for (size_t k = begin; k < end; ++k) {
      FUZZ_CHECK(known_button(buttons[k].button));
      FUZZ_CHECK(buttons[k].button == recorded.buttons[k - begin]);
      FUZZ_CHECK(buttons[k].at == at);
    }
  }
  return 0;
}
