#pragma once
// The texts of the hotkey settings window.

namespace qzr::hkset_texts {

inline constexpr const char* kCaption = "热键设定";
inline constexpr const char* kClickStart = "启动鼠标点击:";
inline constexpr const char* kClickStop = "停止鼠标点击:";
inline constexpr const char* kPlayStartGroup = "开始播放热键设置:";
inline constexpr const char* kPlayStopGroup = "停止播放热键设置:";
inline constexpr const char* kPlus = "+";
inline constexpr const char* kSave = "保存设置";
inline constexpr const char* kExit = "退出";
inline constexpr const char* kReserved = "该热键已被软件占用，请选择其它热键！";
inline constexpr const char* kSameHotkey = "请不要把开始热键和结束热键设置成一样！";

// On the message line, after the names of the keys that could not be registered, joined by
// kKeyJoin; the two kinds joined by kProblemJoin.
inline constexpr const char* kTakenElsewhere = " 已被其他程序占用";
inline constexpr const char* kSetTwice = " 设置了两次";
inline constexpr const char* kKeyJoin = "、";
inline constexpr const char* kProblemJoin = "；";

inline constexpr const char* kModifiers[] = {"无", "CTRL", "SHIFT", "ALT"};

}  // namespace qzr::hkset_texts
