#pragma once
// The recorder's and the player's messages.

namespace qzr::script_texts {

inline constexpr const char* kRecordFailed = "脚本出错,请检查后再录制！";
inline constexpr const char* kPlayFailed = "脚本出错,请检查后再运行！";
inline constexpr const char* kRecordLimit = "您所做的记录时间超过了软件本身所能给定的时间！";
inline constexpr const char* kScratchName = "jb_rec";

}  // namespace qzr::script_texts
