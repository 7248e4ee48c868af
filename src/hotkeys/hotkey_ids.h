#pragma once
// The identifiers of the global hotkeys, exactly as RegisterHotKey receives them.
#include <cstdint>

namespace qzr {

constexpr int32_t kHotkeyRecordStart = 200410101;  // Ctrl+Q
constexpr int32_t kHotkeyRecordStop = 200410102;   // Ctrl+W
constexpr int32_t kHotkeyClickStart = 1201;
constexpr int32_t kHotkeyClickStop = 1202;
constexpr int32_t kHotkeyPlayStart = 10103;
constexpr int32_t kHotkeyPlayStop = 10104;
constexpr int32_t kHotkeyPause = 200410105;        // Alt+T
constexpr int32_t kHotkeyTaskStop = 200410106;     // Alt+F
constexpr int32_t kHotkeyColorCapture = 200411112; // Ctrl+5, while the task window asks for it

}  // namespace qzr
