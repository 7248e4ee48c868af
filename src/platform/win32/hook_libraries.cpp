/*
 * Loads both hook libraries and resolves their four operations in the constructor, so an object
 * exists only when every operation was found, and keeps the libraries loaded until destruction
 * because the stored function pointers point into them.
 */
#include "platform/win32/hook_libraries.h"

#include <string>

#include "core/errors.h"
#include "platform/win32/executable.h"

namespace qzr::win32 {

namespace {

HMODULE load_beside_executable(const wchar_t* wide_name, const char* name) {
  // A full path: never a copy from the current directory or the search path.
  const HMODULE library = LoadLibraryW((executable_folder() + wide_name).c_str());
  if (!library) throw AppError(std::string("无法加载 ") + name);
  return library;
}

template <typename Fn>
Fn resolve(HMODULE library, const char* library_name, const char* operation) {
  const FARPROC address = GetProcAddress(library, operation);
  if (!address) throw AppError(std::string(library_name) + " 中没有 " + operation);
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(address));
}

}  // namespace

HookLibraries::HookLibraries() {
  try {
    mh_ = load_beside_executable(L"MH.DLL", "MH.DLL");
    kh_ = load_beside_executable(L"KH.DLL", "KH.DLL");
    start_hook_ = resolve<StartHookFn>(mh_, "MH.DLL", "StartHook");
    stop_hook_ = resolve<StopHookFn>(mh_, "MH.DLL", "StopHook");
    enable_hot_key_hook_ = resolve<EnableHotKeyHookFn>(kh_, "KH.DLL", "EnableHotKeyHook");
    disable_hot_key_hook_ = resolve<DisableHotKeyHookFn>(kh_, "KH.DLL", "DisableHotKeyHook");
  } catch (...) {
    // The destructor does not run when the constructor throws, so whatever was loaded is freed
    // here. If KH.DLL fails to load, kh_ is still null and only mh_ is freed.
    if (kh_) FreeLibrary(kh_);
    if (mh_) FreeLibrary(mh_);
    throw;
  }
}

HookLibraries::~HookLibraries() {
  // A library freed while hooked removes its hook itself.
  FreeLibrary(kh_);
  FreeLibrary(mh_);
}

}  // namespace qzr::win32
