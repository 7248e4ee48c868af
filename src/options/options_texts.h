#pragma once
// The texts of the options window and of the shell commands.

namespace qzr::options_texts {

inline constexpr const char* kCaption = "选项设置";
inline constexpr const char* kAutorun = "系统启动后自动运行枫铃按键。";
inline constexpr const char* kAutotask = "软件运行后自动启动任务。";
inline constexpr const char* kExit = "退出";
inline constexpr const char* kRunValueName = "枫铃按键2.3";
inline constexpr const char* kProgramFile = "QZR.exe";
inline constexpr const char* kShortcutName = "墨穗鼠标自动点击器V3.22.lnk";
inline constexpr const char* kHelpFile = "枫铃按键帮助文档.CHM";
inline constexpr const char* kHelpUnreachable =
    "帮助文档的路径含有本系统无法识别的字符，无法打开";
inline constexpr const char* kNoDesktop = "无法确定桌面文件夹的位置，不能创建桌面图标";

}  // namespace qzr::options_texts
