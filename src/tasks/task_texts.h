#pragma once
// The texts of the task window.
#include <string>

namespace qzr::task_texts {

inline constexpr const char* kCaption = "任务设置";
inline constexpr const char* kCondition = "执行条件:";
inline constexpr const char* kGetColor = "取点颜色";
inline constexpr const char* kDelay = "延时:";
inline constexpr const char* kSeconds = "秒";
inline constexpr const char* kTolerance = "容差";
inline constexpr const char* kWidth = "宽";
inline constexpr const char* kHeight = "高";
inline constexpr const char* kWhenGone = "颜色消失时执行";
inline constexpr const char* kByImage = "按图像";
inline constexpr const char* kImageWidth = "图像宽";
inline constexpr const char* kImageHeight = "图像高";
inline constexpr const char* kShare = "相似度%";
inline constexpr const char* kWhereFound = "在找到处播放";
inline constexpr const char* kSearchArea = "搜索区域:";
inline constexpr const char* kLeft = "左";
inline constexpr const char* kTop = "上";
inline constexpr const char* kChooseScript = "选取执行文件名:";
inline constexpr const char* kStopHint = "停止任务：ALT+F";
inline constexpr const char* kHelpHint = "任务设置的具体使用方法请查看帮助文档内的任务设置";
inline constexpr const char* kAdd = "添加任务";
inline constexpr const char* kDelete = "删除任务";
inline constexpr const char* kStart = "启动任务";
inline constexpr const char* kStop = "停止任务";
inline constexpr const char* kExit = "退出";
// The text gives yes the meaning of minimising first and no that of capturing at once, so the
// caller's handling of the answer must agree with it.
inline constexpr const char* kCaptureQuestion =
    "按Ctrl+5进行抓点颜色，选\"是\"则最小化程序进行抓点，选\"否\"直接进行抓点";
inline constexpr const char* kNoPoint = "请取得点的颜色！";
inline constexpr const char* kNoScript = "请选择脚本！";
inline constexpr const char* kNoSelection = "请选择您要删除的任务！";
inline constexpr const char* kNameNotStorable = "该脚本名含有任务文件无法保存的字符，请换一个脚本名！";

inline constexpr const char* kBadTolerance = "容差必须是0到255之间的整数！";
inline constexpr const char* kNoImage = "请按Ctrl+5截取图像！";
inline constexpr const char* kBadShare = "相似度必须是50到100之间的整数！";
inline constexpr const char* kBadCorner = "搜索区域的左和上必须是整数！";
inline constexpr const char* kAreaSmallerThanImage = "搜索区域不能小于图像！";
inline constexpr const char* kSearchTooLarge = "图像与搜索区域太大，一次搜索会超过2秒，请缩小搜索区域或降低相似度！";
inline constexpr const char* kImageNotSaved = "图像无法保存！";
// A size outside 1 to the virtual screen's: "宽" or "高", and the screen's size in that direction.
inline std::string bad_size(const char* which, int most) {
  // For "宽" and 1920 this gives "宽必须是1到1920之间的整数！".
  return std::string(which) + "必须是1到" + std::to_string(most) + "之间的整数！";
}

// Why an image task cannot match, on the message line while it lasts.
inline std::string image_unreadable(const std::string& name) { return "任务“" + name + "”的图像无法读取"; }
inline std::string image_other_dpi(const std::string& name, int captured, int now) {
  return "任务“" + name + "”的图像截取于 " + std::to_string(captured) + " DPI，当前 " + std::to_string(now) + " DPI";
}
inline std::string image_area_too_small(const std::string& name) { return "任务“" + name + "”的搜索区域小于其图像"; }
inline std::string image_origin_unreadable(const std::string& name) {
  return "任务“" + name + "”的图像截取位置无法读取，无法在找到处播放";
}
inline std::string image_search_too_large(const std::string& name) {
  return "任务“" + name + "”的图像与搜索区域太大，一次搜索会超过2秒";
}

}  // namespace qzr::task_texts
