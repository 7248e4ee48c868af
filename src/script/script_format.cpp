#include "script/script_format.h"

#include <algorithm>
#include <iterator>

#include "core/int_conv.h"
#include "ini/ini_file.h"
#include "platform/hook_protocol.h"

namespace qzr {

ScriptFrame read_frame(IniFile& script, int32_t frame) {
  // No value of a file holds a line break, so this default tells a missing ev from any other.
  static const std::string kNoEvents = "\n";
  const std::vector<std::string> keys = script.read_strings(
      frame_section(frame),
      {{kFrameXKey, ""}, {kFrameYKey, ""}, {kFrameEventKey, "0"}, {kFrameEventsKey, kNoEvents},
       {kFrameWindowKey, kNoEvents}});
  ScriptFrame out{{IniFile::to_integer(keys[0], 0), IniFile::to_integer(keys[1], 0)}, keys[2], std::nullopt,
                  std::nullopt};
  if (keys[4] != kNoEvents) out.window = keys[4];
  if (keys[3] != kNoEvents) {
    std::string events = keys[3];
    if (events.size() > kEventsTextLimit) events.resize(std::min(events.size(), events.rfind(' ')));
    out.events = std::move(events);
  }
  return out;
}

std::optional<int32_t> read_frame_count(IniFile& script) {
  return IniFile::to_integer(script.read_string(kAllSection, kFrameCountKey, ""));
}

void write_frame_point(IniFile& script, int32_t frame, Point at) {
  script.write_strings(frame_section(frame), {{kFrameXKey, std::to_string(at.x)}, {kFrameYKey, std::to_string(at.y)}});
}

void write_frame_event(IniFile& script, int32_t frame, const std::string& text) {
  script.write_string(frame_section(frame), kFrameEventKey, text);
}

void write_frame_sample(IniFile& script, int32_t frame, Point at, const std::string& events,
                        const std::optional<std::string>& window) {
  if (events.empty() && !window) {
    write_frame_point(script, frame, at);
    return;
  }
  std::vector<IniFile::KeyWrite> keys;
  if (!events.empty()) keys.push_back({kFrameEventsKey, events});
  if (window) keys.push_back({kFrameWindowKey, *window});
  keys.push_back({kFrameXKey, std::to_string(at.x)});
  keys.push_back({kFrameYKey, std::to_string(at.y)});
  script.write_strings(frame_section(frame), keys);
}

namespace {

std::vector<IniFile::KeyWrite> script_end(int32_t frames, const ScriptScreen& screen) {
  return {{kFrameCountKey, std::to_string(frames)},
          {kScreenLeftKey, std::to_string(screen.area.left)},
          {kScreenTopKey, std::to_string(screen.area.top)},
          {kScreenWidthKey, std::to_string(screen.area.width)},
          {kScreenHeightKey, std::to_string(screen.area.height)},
          {kScreenDpiKey, std::to_string(screen.dpi)},
          {kPrimaryWidthKey, std::to_string(screen.primary_width)},
          {kPrimaryHeightKey, std::to_string(screen.primary_height)}};
}

}  // namespace

void write_script_end(IniFile& script, int32_t frames, const ScriptScreen& screen) {
  script.write_strings(kAllSection, script_end(frames, screen));
}

// The count is clamped before the cast, as -1 would become 4294967295 frames. The callback
// receives the number of frames really kept, so the stored count matches them even when it is
// lower than frames.
std::optional<int32_t> close_after_failure(IniFile& script, int32_t frames, const ScriptScreen& screen) {
  // The recorder writes nothing but frames, in order, so the first sections are the frames.
  const std::optional<uint32_t> kept = script.end_after_failure(
      static_cast<uint32_t>(std::max(frames, 0)), kAllSection,
      [&](uint32_t kept) { return script_end(static_cast<int32_t>(kept), screen); });
  if (!kept) return std::nullopt;
  return static_cast<int32_t>(*kept);
}

std::optional<ScriptScreen> read_script_screen(IniFile& script) {
  const std::vector<std::string> texts = script.read_strings(
      kAllSection, {{kScreenLeftKey, ""}, {kScreenTopKey, ""}, {kScreenWidthKey, ""}, {kScreenHeightKey, ""},
                    {kScreenDpiKey, ""}, {kPrimaryWidthKey, ""}, {kPrimaryHeightKey, ""}});
  int32_t values[5] = {};
  for (int i = 0; i < 5; ++i) {
    const std::optional<int32_t> v = try_str_to_int(texts[i]);
    if (!v) return std::nullopt;
    values[i] = *v;
  }
  ScriptScreen screen{{values[0], values[1], values[2], values[3]}, values[4]};
  const std::optional<int32_t> width = try_str_to_int(texts[5]), height = try_str_to_int(texts[6]);
  if (width && height && *width > 0 && *height > 0) {
    screen.primary_width = *width;
    screen.primary_height = *height;
  }
  return screen;
}

ButtonSequence buttons_for_event(const std::string& kp) {
  // By the message the text names; the player makes two whole clicks of the double-click.
  static constexpr ButtonSequence kPlayed[] = {{{kLeftDown}, 1},
                                               {{kLeftUp}, 1},
                                               {{kRightDown}, 1},
                                               {{kRightUp}, 1},
                                               {{kLeftDown, kLeftUp, kLeftDown, kLeftUp}, 4}};
  static_assert(std::size(kPlayed) == kMouseEventCount);
  for (size_t i = 0; i < kMouseEventCount; ++i)
    if (kp == kMouseEvents[i]) return kPlayed[i];
  return {};
}

std::string key_event_text(KeyEventKind kind, int32_t code) {
  return static_cast<char>(kind) + std::to_string(code);
}

}  // namespace qzr
