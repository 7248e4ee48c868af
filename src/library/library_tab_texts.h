#pragma once
// The texts of the script library on the third tab, its questions and its chains.

namespace qzr::library_tab_texts {

inline constexpr const char* kUnreadable = "无法读取";
inline constexpr const char* kNameTaken = "已有同名的脚本!";
inline constexpr const char* kNameNotStorable = "该名称无法写入任务或连续播放文件!";
inline constexpr const char* kMoveFailed = "无法重命名该脚本!";
inline constexpr const char* kCopyFailed = "无法复制该脚本!";
inline constexpr const char* kDeleteFailed = "无法删除该脚本!";

// The delete question, its lines for the tasks and chains that name the script.
inline constexpr const char* kDeleteAsk = "确定要删除脚本“";
inline constexpr const char* kDeleteAskEnd = "”吗？";
inline constexpr const char* kDeleteTasks = "使用它的任务将一并删除：";
inline constexpr const char* kDeleteChains = "它将从这些连续播放中移除：";

}  // namespace qzr::library_tab_texts
