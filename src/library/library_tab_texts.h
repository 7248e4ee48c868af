#pragma once
// The texts of the script library on the third tab, its questions and its chains.

#include <cstddef>
#include <cstdint>
#include <string>

namespace qzr::library_tab_texts {

// The third tab's inner tabs, the library's columns and verbs.
inline constexpr const char* kTabLibrary = "脚本库";
inline constexpr const char* kTabChains = "播放列表";
inline constexpr const char* kColumnName = "名称";
inline constexpr const char* kColumnFrames = "帧数";
inline constexpr const char* kColumnDuration = "时长";
inline constexpr const char* kColumnModified = "修改时间";
inline constexpr const char* kPlay = "播放";
inline constexpr const char* kRename = "重命名";
inline constexpr const char* kCopy = "复制";
inline constexpr const char* kDelete = "删除";
inline constexpr const char* kOpenFolder = "打开文件夹";
inline constexpr const char* kMakeShortcut = "创建快捷方式";
inline constexpr const char* kNoFolder = "还没有脚本：录制后用“保存录制”保存的脚本会列在这里。";
inline constexpr const char* kNoSelection = "请先选择一个脚本!";

// The chains' page.
inline constexpr const char* kNewChain = "新建";
inline constexpr const char* kDeleteChain = "删除";
inline constexpr const char* kPlayChain = "连续播放";
inline constexpr const char* kColumnOrdinal = "序号";
inline constexpr const char* kColumnScript = "脚本";
inline constexpr const char* kColumnCount = "次数";
inline constexpr const char* kMoveUp = "上移";
inline constexpr const char* kMoveDown = "下移";
inline constexpr const char* kRemoveStep = "移除";
inline constexpr const char* kSetCount = "改次数";
inline constexpr const char* kAddStep = "添加";
inline constexpr const char* kNewChainCaption = "新建播放列表";
inline constexpr const char* kChainTaken = "已有同名的播放列表!";
inline constexpr const char* kNoChain = "请先新建或选择一个播放列表!";
inline constexpr const char* kNoStep = "请先选择列表中的一项!";
inline constexpr const char* kNoScriptToAdd = "请先选择要添加的脚本!";
inline constexpr const char* kEmptyChain = "播放列表是空的!";
inline constexpr const char* kDeleteChainAsk = "确定要删除播放列表“";
inline constexpr const char* kChainsNotSaved = "无法写入播放列表文件 jb_chain.ini!";

// The name window of rename, copy and a new chain.
inline constexpr const char* kNameLabel = "名称：";
inline constexpr const char* kOk = "确定";
inline constexpr const char* kCancel = "取消";

// The first tab's strip of keys.
inline constexpr const char* kKeysBox = "常用热键";
inline constexpr const char* kRecordKeys = "开始录制 Ctrl+Q      结束录制 Ctrl+W";
inline constexpr const char* kMoreHint = "脚本库与连续播放：见“更多模拟操作”";
inline constexpr const char* kNoPlayKeys = "播放热键未设置：点上方“热键设置”设置";
inline constexpr const char* kOtherKeys = "暂停/继续播放 Alt+T      停止任务 Alt+F";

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
