/*
 * Holds the Chinese captions, labels and messages for saving and loading recordings as plain char
 * constants. Program text is taken as UTF-8 when it is widened for Windows, so this file has to be
 * compiled with UTF-8 as both source and execution character set.
 */
#pragma once
// The texts of the save and load windows.

namespace qzr::library_texts {

inline constexpr const char* kSaveCaption = "保存录制";
inline constexpr const char* kFileNameLabel = "文件名：";
inline constexpr const char* kSavePrompt = "请输入要保存的文件名";
inline constexpr const char* kSave = "保存";
// The load window uses this for its sb_exit button too.
inline constexpr const char* kExit = "退出";
inline constexpr const char* kNameEmpty = "文件名不能为空!";
inline constexpr const char* kNameBadCharacter = "文件名不能包含 \\ / : * ? \" < > | 等字符!";
inline constexpr const char* kNameInvalid = "文件名无效!";
inline constexpr const char* kNameBadStart = "文件名不能以空格开头!";
// Windows strips a trailing dot or space from a file name, so "a." would end up as "a".
inline constexpr const char* kNameBadEnd = "文件名不能以点或空格结尾!";
inline constexpr const char* kNameReserved = "文件名不能使用系统保留的名称!";
inline constexpr const char* kNoRecording = "还没有录制的脚本,无法保存!";
// The folder name is written out here and does not follow a change made elsewhere.
inline constexpr const char* kNoFolder = "无法创建脚本文件夹 jb_rec!";
inline constexpr const char* kCopyFailed = "无法写入该文件,保存失败!";
inline constexpr const char* kNoRoom = "磁盘已满,保存失败!";
inline constexpr const char* kOverwrite = "该文件已存在，是否覆盖原有的文件？";
inline constexpr const char* kSaved = "已保存成文件";

inline constexpr const char* kLoadCaption = "读取录制";
inline constexpr const char* kOrdinal = "序号";
inline constexpr const char* kScriptName = "脚本名";
inline constexpr const char* kLoad = "读取";

}  // namespace qzr::library_texts
