#pragma once
// Every text of the main window and its messages, as the user sees them.
#include <cstddef>
#include <cstdint>
#include <string>

#include <string>

namespace qzr::main_texts {

inline constexpr const char* kCaption = "墨穗鼠标自动点击器V3.20";
inline constexpr const char* kAlreadyRunning = "该程序已经有一个在运行中！";
inline constexpr const char* kExitQuestion = "是否要退出墨穗鼠标自动点击器！";
inline constexpr const char* kTrayTip = "欢迎使用墨穗鼠标自动点击器";
inline constexpr const char* kMenuShow = "显示枫铃按键";
inline constexpr const char* kMenuExit = "退出";

// On the message line once a run for each file: another program held it open, so a write went
// into it in place; a kill or a power cut then could have torn it.
inline std::string written_in_place(const std::string& file) {
  return file + " 被其他程序占用，已直接写入（没有替换的保护，写入时断电可能损坏此文件）";
}

inline constexpr const char* kClickingNoRecord = "鼠标点击正在运行无法录制！";
inline constexpr const char* kTaskRunning = "在任务启动情况下无法进行此操作!请先停止任务!";
inline constexpr const char* kRecordingNoClick = "正在运行录制在无法自动点击！";
inline constexpr const char* kClickingNoPlay = "鼠标点击正在运行无法播放！";

// A run from outside, or one started while the window is hidden, ends: "播放结束：a，2 次".
inline constexpr const char* kPlayEnded = "播放结束：";
inline constexpr const char* kPlayEndedJoin = "，";
inline constexpr const char* kPlayEndedTimes = " 次";
inline constexpr const char* kPlayEndedStopped = "已停止";
// Why a run from outside was refused (its sender gets exit code 4 or 3).
inline constexpr const char* kOutsideBusy = "正在录制或播放，外部命令的播放未启动";
inline constexpr const char* kOutsideClicking = "鼠标点击正在运行，外部命令的播放未启动";
inline constexpr const char* kOutsideMissing = "外部命令要播放的脚本或连续播放不存在：";

inline constexpr const char* kPanelFile = "文件名:";
inline constexpr const char* kPanelFrames = "帧数:";
inline constexpr const char* kTaskOff = "任务:未启";
inline constexpr const char* kTaskOn = "任务:已启";

// The tabs and their controls.
inline constexpr const char* kTabClicker = "简单鼠标点击";
inline constexpr const char* kTabRecord = "录制播放鼠标点击";
inline constexpr const char* kTabMore = "更多模拟操作";
inline constexpr const char* kTabRecordKeys = "录制按键";
inline constexpr const char* kTabPlayOptions = "播放选项";
inline constexpr const char* kTabSettings = "设置";
inline constexpr const char* kTabInfo = "软件信息";

// The click kinds and interval units are labelled in their tables (clicker/click_kinds.h).
inline constexpr const char* kSpeedIs = "速度为";
inline constexpr const char* kPerClick = "/次";
inline constexpr const char* kClickStartKey = "启动鼠标自动点击热键";
inline constexpr const char* kClickStopKey = "停止鼠标自动点击热键";
inline constexpr const char* kHotkeySettings = "热键设置";
inline constexpr const char* kFixedPosition = "固定鼠标位置";
// The clicker's number fields are labelled in their table (clicker/click_fields.h), its run's
// figures in clicker/click_rate.h; these are the units after them.
inline constexpr const char* kMilliseconds = "毫秒";
inline constexpr const char* kPixels = "像素";

inline constexpr const char* kRecordStartLabel = "开始录制    CTRl+Q    ";
inline constexpr const char* kRecordStopLabel = "结束录制  CTRl+W    ";
// Both playback labels start with this caption until the settings name a playback hotkey.
inline constexpr const char* kPlayLabelInitial = "结束录制  CTRl+W    ";
inline constexpr const char* kSaveRecording = "保存录制";
inline constexpr const char* kLoadRecording = "读取录制";
inline constexpr const char* kPlayKeys = "回放键盘";

inline constexpr const char* kPlayCount = "播放次数(0为无限次):";
inline constexpr const char* kFollowWindows = "跟随窗口";
inline constexpr const char* kWaitForWindow = "等待窗口";
inline constexpr const char* kWaitSeconds = "秒";
inline constexpr const char* kScaleToScreen = "按屏幕比例缩放";
// Under the speed slider's start, middle and end.
inline constexpr const char* kSpeedSlow = "慢";
inline constexpr const char* kSpeedMiddle = "中";
inline constexpr const char* kSpeedFast = "快";

// What runs, in the band below the tabs while the message line has nothing to say.
inline constexpr const char* kIdle = "空闲";
inline constexpr const char* kWatching = "任务监视中";
inline std::string recording_words(int32_t frames) { return "录制中 " + std::to_string(frames) + " 帧"; }
// passes 0: endless.
inline std::string playing_words(int64_t pass, int64_t passes) {
  return "播放中 第 " + std::to_string(pass) + (passes > 0 ? "/" + std::to_string(passes) : "") + " 次";
}
inline std::string chain_words(size_t step, size_t steps) {
  return "连续播放 " + std::to_string(step) + "/" + std::to_string(steps);
}
inline std::string clicking_words(int64_t clicks) { return "连点中 " + std::to_string(clicks) + " 次"; }

inline constexpr const char* kTaskSettings = "任务设置";
inline constexpr const char* kHelp = "帮助文档";
inline constexpr const char* kFiles = "文件管理";
inline constexpr const char* kOptions = "选项设置";
inline constexpr const char* kDesktopIcon = "创建桌面图标";

inline constexpr const char* kAbout =
    "本软件是枫铃按键的简化版，专做鼠标点击、录制与播放。\r\n"
    "需要更强的键鼠自动化功能，请搜索下载枫铃按键完整版。";

}  // namespace qzr::main_texts
