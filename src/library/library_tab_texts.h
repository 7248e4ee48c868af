#pragma once
// The texts of the script library on the third tab, its questions and its chains.

#include <cstddef>
#include <cstdint>
#include <string>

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

// A chain's place on the message line, and what it left out.
inline std::string chain_run_text(size_t step, size_t steps, const std::string& name, int32_t run, int32_t runs) {
  return "连续播放 " + std::to_string(step) + "/" + std::to_string(steps) + "：" + name + " 第 " +
         std::to_string(run) + "/" + std::to_string(runs) + " 次";
}
inline constexpr const char* kChainMissing = "连续播放跳过了已不存在的脚本：";
inline constexpr const char* kChainEnded = "连续播放结束";

}  // namespace qzr::library_tab_texts
