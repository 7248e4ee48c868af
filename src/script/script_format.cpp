#include "script/script_format.h"

#include "ini/ini_file.h"

namespace qzr {

ScriptFrame read_frame(IniFile& script, int32_t frame) {
  const std::vector<std::string> keys =
      script.read_strings(frame_section(frame), {{kFrameXKey, ""}, {kFrameYKey, ""}, {kFrameEventKey, "0"}});
  return {{IniFile::to_integer(keys[0], 0), IniFile::to_integer(keys[1], 0)}, keys[2]};
}

void write_frame_point(IniFile& script, int32_t frame, Point at) {
  script.write_strings(frame_section(frame), {{kFrameXKey, std::to_string(at.x)}, {kFrameYKey, std::to_string(at.y)}});
}

void write_frame_event(IniFile& script, int32_t frame, const std::string& text) {
  script.write_string(frame_section(frame), kFrameEventKey, text);
}

ButtonSequence buttons_for_event(const std::string& kp) {
  for (const MouseEventFormat& event : kMouseEvents)
    if (kp == event.text) return event.buttons;
  return {};
}

std::string key_event_text(KeyEventKind kind, int32_t code) {
  return static_cast<char>(kind) + std::to_string(code);
}

}  // namespace qzr
