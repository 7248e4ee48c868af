// A recording of any frames, kp and ev (the recorder's writes into the scratch script, through the
// INI engine, held whole or by its sections), whose n-th write fails: the disk fills with part of
// the write in, or the system refuses it once or for good. The script is then closed as the
// recorder closes it, and must be exactly the first frames of the same recording written
// without a failure, as many as the room allows, with their count after them; or, where the
// file could no longer be changed, the file as the failure left it; or empty where not even the
// count of no frame fits.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "check.h"
#include "failing_writes.h"
#include "ini/ini_file.h"
#include "memory_files.h"
#include "platform/headless/iconv_codec.h"
#include "script/script_format.h"

using namespace qzr;

namespace {

const std::string kPath = "C:\\qzr\\jb_rec.ini";

using testing::Failure;

// Memory files whose writes of the scratch script fail as the schedule says.
class FailingFiles : public fuzz::MemoryFiles, public testing::FailingWrites {
 public:
  FailingFiles(int fail_at, Failure failure, uint8_t part) : FailingWrites(fail_at, failure, part) {}
  TailWrite rewrite_tail_of(const std::string& path, const std::optional<FileStamp>& expected, uint64_t& identity,
                            uint64_t keep_bytes, const std::string& tail) override {
    failure_seen_ = {};
    return tail_write(
        keep_bytes, tail,
        [&](const std::string& part) { return MemoryFiles::rewrite_tail_of(path, expected, identity, keep_bytes, part); },
        [&] { return files[path]; },
        [this](bool no_room) { failure_seen_ = {no_room, no_room ? "No space left on device" : "Permission denied"}; });
  }
  bool replace(const std::string& path, const std::string& bytes) override {
    // The recorder's writes are all at the end; a whole rewrite of the scratch would be a fault.
    FUZZ_CHECK(path != kPath);
    return MemoryFiles::replace(path, bytes);
  }
  WriteFailure last_write_failure() const override { return failure_seen_; }

 private:
  WriteFailure failure_seen_;
};

struct Step {
  bool event;  // a kp write into the frame in hand, else the frame's sample
  std::string text;
  Point at;
  std::string events;
};

const char* const kEvents[] = {"WM_LBUTTONDOWN", "WM_LBUTTONUP", "WM_RBUTTONDOWN", "k65", "p65", "ppp32"};

std::vector<Step> steps_of(fuzz::Input& in) {
  std::vector<Step> steps;
  while (!in.empty() && steps.size() < 200) {
    const uint8_t b = in.byte();
    if (b % 4 == 0) {
      steps.push_back({true, kEvents[in.byte() % 6], {}, {}});
    } else {
      Step s{false, {}, {static_cast<int16_t>(in.byte() << 8 | in.byte()), in.byte() * 7}, {}};
      if (b % 4 == 1) s.events = "Ld" + std::to_string(s.at.x) + "," + std::to_string(s.at.y);
      steps.push_back(s);
    }
  }
  return steps;
}

struct Run {
  int frames = 0;  // written whole
  bool failed = false;
};

// The recorder's loop over the steps until a write fails, as it stops there.
Run record(IniFile& script, const std::vector<Step>& steps) {
  Run run;
  try {
    for (const Step& s : steps) {
      if (s.event) {
        write_frame_event(script, run.frames, s.text);
      } else {
        write_frame_sample(script, run.frames, s.at, s.events);
        ++run.frames;
      }
    }
    write_script_end(script, run.frames, ScriptScreen{});
  } catch (const std::exception&) {
    run.failed = true;
  }
  return run;
}

std::string first_frames(const std::string& script, int k) {
  const size_t at = script.find("[" + std::to_string(k) + "]\r\n");
  return script.substr(0, at == std::string::npos ? script.find("[all]\r\n") : at);
}
std::string ending(const std::string& model, int k) {
  std::string end = model.substr(model.find("[all]\r\n"));
  const size_t value = end.find("value=") + 6;
  return end.replace(value, end.find("\r\n", value) - value, std::to_string(k));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  // A full disk with part of the write in, a refusal once or for good, or no failure at all.
  constexpr std::array<std::optional<Failure>, 4> kKinds = {Failure::kFullWithPart, Failure::kRefusedOnce,
                                                            Failure::kRefusedForGood, std::nullopt};
  const std::optional<Failure> failure = kKinds[in.byte() % 4];
  const int fail_at = 1 + in.byte();
  const uint8_t part = in.byte();
  // A few hundred bytes up: the index of a long file, by its sections.
  const size_t kept_whole_up_to = in.byte() % 2 ? 256 : IniFile::kKeptWholeUpTo;
  const std::vector<Step> steps = steps_of(in);
  headless::IconvCodec codec;

  FailingFiles clean(0, Failure::kRefusedOnce, 0);
  IniFile model_script(clean, codec, kPath, IniFile::Writes::ScratchTail, kept_whole_up_to);
  const Run model_run = record(model_script, steps);
  FUZZ_CHECK(!model_run.failed);
  const std::string model = clean.files[kPath];

  FailingFiles files(failure ? fail_at : 0, failure.value_or(Failure::kRefusedOnce), part);
  IniFile script(files, codec, kPath, IniFile::Writes::ScratchTail, kept_whole_up_to);
  const Run run = record(script, steps);
  if (!run.failed) {
    FUZZ_CHECK(files.files[kPath] == model);
    return 0;
  }
  FUZZ_CHECK(failure.has_value());
  const std::optional<int32_t> kept = close_after_failure(script, run.frames, ScriptScreen{});
  const std::string now = files.files[kPath];
  switch (*failure) {
    case Failure::kRefusedOnce:
      FUZZ_CHECK(kept == run.frames);
      break;
    case Failure::kRefusedForGood:
      FUZZ_CHECK(!kept);
      FUZZ_CHECK(now == files.after_failure);
      return 0;
    default: {
      std::optional<int32_t> fits;
      for (int k = run.frames; k >= 0 && !fits; --k)
        if ((first_frames(model, k) + ending(model, k)).size() <= files.after_failure.size()) fits = k;
      FUZZ_CHECK(kept == fits);
      if (!kept) {
        FUZZ_CHECK(now.empty());
        return 0;
      }
    }
  }
  FUZZ_CHECK(now == first_frames(model, *kept) + ending(model, *kept));
  // And a fresh reader finds the count.
  IniFile reader(files, codec, kPath);
  FUZZ_CHECK(reader.read_integer(kAllSection, kFrameCountKey, -1) == *kept);
  return 0;
}
