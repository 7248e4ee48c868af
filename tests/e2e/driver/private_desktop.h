#pragma once
// The user's desktop moved to a folder of the test's own for as long as the object lives.
#include <filesystem>
#include <string>
#include <vector>

#include "driver/registry_value.h"
#include "driver/wait_until.h"

namespace qzr::e2e {

using namespace std::chrono_literals;

// The folder of the user's temporary files, with its trailing backslash.
std::wstring temp_folder();

// The user's desktop moved to a fresh folder of the test's own for the test's duration: the
// shortcut lands where the test can count files, and not on the desktop of the machine (Wine
// links the prefix's desktop to the Linux home folder).
class PrivateDesktop {
 public:
  PrivateDesktop()
      : menu_builder_(HKEY_CURRENT_USER, kDllOverrides, kMenuBuilder),
        shell_folders_(HKEY_CURRENT_USER, kShellFolders, L"Desktop"),
        user_shell_folders_(HKEY_CURRENT_USER, kUserShellFolders, L"Desktop") {
    // Wine's shell starts its menu builder for every link saved on the desktop; it would write
    // a .desktop file and the program's icons into the Linux home folder. Disabled, it does not
    // start.
    write_registry_string(HKEY_CURRENT_USER, kDllOverrides, kMenuBuilder, L"");
    // A name of its own each time: the shell may hold the last one's folder for a while.
    static int made = 0;
    folder_ = temp_folder() + L"QZR desktop " + std::to_wstring(GetCurrentProcessId()) + L" " + std::to_wstring(++made);
    std::error_code left;
    std::filesystem::remove_all(folder_, left);
    std::filesystem::create_directories(folder_);
    // The shell reads this value each time a program asks for the desktop folder.
    ok_ = write_registry_string(HKEY_CURRENT_USER, kUserShellFolders, L"Desktop", folder_, REG_EXPAND_SZ);
  }
  ~PrivateDesktop() {
    // Wine's shell lets go of a folder it showed links of a moment later.
    std::error_code ignored;
    wait_until([&] { return std::filesystem::remove_all(folder_, ignored) != static_cast<std::uintmax_t>(-1); }, 5s);
  }
  bool ok() const { return ok_; }
  const std::wstring& folder() const { return folder_; }

  std::vector<std::wstring> entries() const {
    std::vector<std::wstring> names;
    for (const auto& e : std::filesystem::directory_iterator(folder_)) names.push_back(e.path().filename().wstring());
    return names;
  }

 private:
  static constexpr const wchar_t* kShellFolders =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
  static constexpr const wchar_t* kUserShellFolders =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
  static constexpr const wchar_t* kDllOverrides = L"Software\\Wine\\DllOverrides";
  static constexpr const wchar_t* kMenuBuilder = L"winemenubuilder.exe";
  // Restored in reverse order: the user's desktop setting, the shell's copy of it, the menu
  // builder.
  SavedRegistryValue menu_builder_;
  SavedRegistryValue shell_folders_;
  SavedRegistryValue user_shell_folders_;
  std::wstring folder_;
  bool ok_ = false;
};

}  // namespace qzr::e2e
