#pragma once
// The recorder's and the player's messages.
#include <cstdint>
#include <string>

namespace qzr::script_texts {

inline constexpr const char* kRecordFailed = "脚本出错,请检查后再录制！";
inline constexpr const char* kPlayFailed = "脚本出错,请检查后再运行！";
// The input desktop is not the user's (a locked workstation): the playback ends.
inline constexpr const char* kInputDesktopLocked = "工作站已锁定，输入无处可去，播放已结束";
inline constexpr const char* kRecordLimit = "您所做的记录时间超过了软件本身所能给定的时间！";
inline constexpr const char* kScratchName = "jb_rec";
// A task's playback shifted to where its image was found would leave the screen.
inline constexpr const char* kShiftedOffScreen = "脚本平移到图像找到处后超出屏幕，播放已结束";
// A recording whose write failed: why (no room, or the system's words), then what it kept.
inline constexpr const char* kNoRoom = "磁盘已满";
inline constexpr const char* kWriteRefused = "无法写入录制文件";
inline constexpr const char* kStoppedKeeping = "，录制已停止，已保留 ";
inline constexpr const char* kFrames = " 帧";
inline constexpr const char* kStoppedKeepingNothing = "，录制已停止，未能保留已录制的帧";

// A script played on another screen than its recording's: "脚本录制于 1920×1080，当前屏幕
// 1280×720", with the origin and the DPI when they differ, joined by kScreenPartJoin.
inline constexpr const char* kRecordedOn = "脚本录制于 ";
inline constexpr const char* kScreenNow = "，当前屏幕 ";
inline constexpr const char* kScreenSize = "×";
inline constexpr const char* kScreenOrigin = "原点 ";
inline constexpr const char* kScreenDpi = " DPI";
inline constexpr const char* kScreenPartJoin = "、";
// After it, what the playback does about it.
inline constexpr const char* kScaledToScreen = "，已按比例缩放";
inline constexpr const char* kPlayedAsRecorded = "，按原坐标播放";

// A script that follows its windows: the window named by its title (line breaks as blanks).
inline std::string window_waited_for(const std::string& title) { return "等待窗口“" + title + "”…"; }
inline std::string window_not_found(const std::string& title) { return "找不到窗口“" + title + "”，播放已停止"; }
inline std::string window_covered(const std::string& title) {
  return "窗口“" + title + "”被其他窗口挡住，播放已停止";
}
inline std::string window_shrunk(const std::string& title) {
  return "窗口“" + title + "”变小了，录制的位置已在窗口外，播放已停止";
}

// A hook the system dropped during a recording, named by the frame whose events may be missing.
inline std::string hook_dropped(int32_t frame) {
  return "录制钩子失效已重装，第" + std::to_string(frame) + "帧前后的点击或按键可能缺失";
}

}  // namespace qzr::script_texts
