#include "platform/win32/shell.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shellapi.h>

#include "core/errors.h"
#include "platform/win32/wide.h"

namespace qzr::win32 {

void Win32Shell::open(const std::string& path) {
  ShellExecuteW(nullptr, L"open", widen(path).c_str(), L"", L"", SW_SHOW);
}

std::optional<std::string> Win32Shell::desktop_folder() {
  PIDLIST_ABSOLUTE list = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOPDIRECTORY, &list)) || !list) return std::nullopt;
  wchar_t path[MAX_PATH] = {};
  const BOOL ok = SHGetPathFromIDListW(list, path);
  // The shell allocated the list for us; freeing it before the check covers both outcomes.
  CoTaskMemFree(list);
  if (!ok || !path[0]) return std::nullopt;
  return narrow(path);
}

bool Win32Shell::recycle(const std::string& path) {
  // The list of paths ends in two zeros.
  std::wstring from = widen(path);
  // This adds the first zero; c_str() supplies the second.
  from.push_back(L'\0');
  SHFILEOPSTRUCTW op{};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
  SHFileOperationW(&op);
  // Success is judged by the path being gone, so one that never existed also gives true.
  return GetFileAttributesW(widen(path).c_str()) == INVALID_FILE_ATTRIBUTES;
}

namespace {

// Releases its interface on every way out, a throw included. Don't copy one: both copies would
// release the same pointer.
template <typename T>
struct ComPtr {
  T* p = nullptr;
  ~ComPtr() {
    if (p) p->Release();
  }
};

}  // namespace

void Win32Shell::create_shortcut(const std::string& link_path, const std::string& target,
                                 const std::string& working_directory, const std::string& arguments,
                                 const std::string& icon) {
  ComPtr<IShellLinkW> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link.p))))
    throw AppError("无法创建快捷方式对象。");
  ComPtr<IPersistFile> file;
  if (FAILED(link.p->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.p))))
    throw AppError("无法保存快捷方式。");
  link.p->SetPath(widen(target).c_str());
  link.p->SetWorkingDirectory(widen(working_directory).c_str());
  if (!arguments.empty()) link.p->SetArguments(widen(arguments).c_str());
  if (!icon.empty()) link.p->SetIconLocation(widen(icon).c_str(), 0);
  file.p->Save(widen(link_path).c_str(), FALSE);
}

std::optional<Shell::ShortcutTarget> Win32Shell::read_shortcut(const std::string& link_path) {
  ComPtr<IShellLinkW> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link.p))))
    return std::nullopt;
  ComPtr<IPersistFile> file;
  if (FAILED(link.p->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.p))) ||
      FAILED(file.p->Load(widen(link_path).c_str(), STGM_READ)))
    return std::nullopt;
  wchar_t target[MAX_PATH] = {};
  wchar_t arguments[INFOTIPSIZE] = {};
  if (FAILED(link.p->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH)) ||
      FAILED(link.p->GetArguments(arguments, INFOTIPSIZE)))
    return std::nullopt;
  return ShortcutTarget{narrow(target), narrow(arguments)};
}

void Win32Shell::set_run_value(const std::string& name, const std::string& data) {
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_CURRENT_USER, L"software\\microsoft\\windows\\currentversion\\run", 0, nullptr, 0,
                  KEY_SET_VALUE, nullptr, &key, nullptr);
  std::wstring value = widen(data);
  // The byte count includes the ending zero: "abc" is stored as 8 bytes. A key that did not open
  // counts as access denied, so both failures reach the throw.
  const LONG result =
      key ? RegSetValueExW(key, widen(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)))
          : ERROR_ACCESS_DENIED;
  if (key) RegCloseKey(key);
  if (result != ERROR_SUCCESS) throw AppError("无法写入注册表的启动项。");
}

bool Win32Shell::ansi_code_page_holds(const std::string& text) {
  // UTF-8 as the ANSI code page holds everything, and refuses the flag that would tell.
  if (GetACP() == CP_UTF8) return true;
  const std::wstring wide = widen(text);
  BOOL defaulted = FALSE;
  // With no output buffer this only measures and sets defaulted. Without WC_NO_BEST_FIT_CHARS a
  // lookalike could replace a character unnoticed. Empty text measures 0 and still passes.
  const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), static_cast<int>(wide.size()),
                                    nullptr, 0, nullptr, &defaulted);
  return (n > 0 || wide.empty()) && !defaulted;
}

std::optional<std::string> Win32Shell::short_path(const std::string& path) {
  const std::wstring wide = widen(path);
  std::wstring result(MAX_PATH, L'\0');
  DWORD n = GetShortPathNameW(wide.c_str(), result.data(), static_cast<DWORD>(result.size()));
  // A result that fits returns its length without the zero, one that doesn't the size needed with
  // it. For 300 characters the first call returns 301, and the second, with room for 301, returns
  // 300.
  if (n >= result.size()) {
    result.resize(n);
    n = GetShortPathNameW(wide.c_str(), result.data(), static_cast<DWORD>(result.size()));
  }
  if (n == 0 || n >= result.size()) return std::nullopt;
  result.resize(n);
  return narrow(result);
}

std::string Win32Shell::temp_folder() {
  wchar_t path[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, path);
  return n ? narrow(path, static_cast<int>(n)) : std::string();
}

}  // namespace qzr::win32
