#pragma once
// What a start from outside says on the standard error: why the command line does not read,
// and one line for each exit code but 0.
#include <string>

#include "outside/exit_codes.h"

namespace qzr::outside_texts {

inline constexpr const char* kLinePrefix = "QZR: ";
// The desktop shortcuts of a script and a chain: "播放 a", "连续播放 c".
inline constexpr const char* kPlayShortcut = "播放 ";
inline constexpr const char* kChainShortcut = "连续播放 ";
inline constexpr const char* kNoDesktop = "无法确定桌面文件夹的位置，不能创建快捷方式";
inline constexpr const char* kNeedsValue = " 需要一个值";
inline constexpr const char* kTwoActions = "同时给了两个动作：";
inline constexpr const char* kGivenTwice = " 给了两次";
inline constexpr const char* kNotANumber = "：不是 0 到 ";
inline constexpr const char* kNotANumberEnd = " 的数字";
inline constexpr const char* kNotAnOption = "不是选项：";
inline constexpr const char* kUnknownOption = "未知选项：";
inline constexpr const char* kNotAChainName = "：连续播放的名称不能包含 ]";
inline constexpr const char* kNotInCodePage = "：代码页 936 无法表示这个名称";
inline constexpr const char* kCountNeedsPlay = "/count 和 /speed 需要 /play、/scratch 或 /chain";
inline constexpr const char* kExitNeedsPlay = "/exit 需要 /play、/scratch 或 /chain";
inline constexpr const char* kWaitNeedsAction = "/wait 需要一个动作";
inline constexpr const char* kStopHides = "/stop 不启动程序，没有可隐藏的窗口";

inline std::string why(ExitCode code) {
  switch (code) {
    case ExitCode::Missing:
      return "脚本或连续播放不存在或无法读取";
    case ExitCode::Refused:
      return "运行中的程序拒绝了命令，或没有应答";
    case ExitCode::Stopped:
      return "播放在结束前被停止";
    case ExitCode::TargetLost:
      return "播放因目标而结束：找不到窗口、窗口变小或被挡住，或工作站已锁定";
    case ExitCode::BadArguments:
      return "命令行参数无法识别";
    case ExitCode::StartFailed:
    case ExitCode::Done:
      break;
  }
  return {};
}

}  // namespace qzr::outside_texts
