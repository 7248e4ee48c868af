/*
 * Reads and writes link files by driving the shell's COM link object. Both functions create a
 * ComScope first and a Link second; destruction runs the other way round, so the interfaces are
 * released before COM is closed for the thread. Reading loads the file and passes each text
 * property through one shared buffer, while writing sets the properties and then saves.
 */
#include "driver/shell_link.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

namespace qzr::e2e {

namespace {

// COM for the calling thread for the duration of one call.
class ComScope {
 public:
  ComScope() : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComScope() {
    // Each successful CoInitializeEx needs its own CoUninitialize, also when COM was already
    // initialised on the thread (S_FALSE); a failed one must not be balanced.
    if (ok_) CoUninitialize();
  }

 private:
  bool ok_;
};

// The shell-link object with its file interface.
struct Link {
  IShellLinkW* link = nullptr;
  IPersistFile* file = nullptr;
  Link() {
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link))))
      link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
  }
  ~Link() {
    if (file) file->Release();
    if (link) link->Release();
  }
  // Both pointers start as null, so a failed creation or query shows here and the destructor
  // releases just what was obtained.
  explicit operator bool() const { return link && file; }
};

}  // namespace

std::optional<ShellLinkFields> read_shell_link(const std::wstring& path) {
  ComScope com;
  Link l;
  if (!l || FAILED(l.file->Load(path.c_str(), STGM_READ))) return std::nullopt;
  wchar_t text[MAX_PATH * 2] = {};
  // Empties the buffer after each copy, so that a getter that writes nothing gives an empty field
  // and not the previous field's text.
  auto take = [&] {
    std::wstring s = text;
    text[0] = L'\0';
    return s;
  };
  ShellLinkFields f;
  PIDLIST_ABSOLUTE items = nullptr;
  if (SUCCEEDED(l.link->GetIDList(&items)) && items) {
    if (SHGetPathFromIDListW(items, text)) f.target = take();
    CoTaskMemFree(items);
  }
  // Reached when the link has no item list or its items name no file system path.
  if (f.target.empty()) {
    l.link->GetPath(text, MAX_PATH * 2, nullptr, SLGP_RAWPATH);
    f.target = take();
  }
  l.link->GetWorkingDirectory(text, MAX_PATH * 2);
  f.working_directory = take();
  l.link->GetArguments(text, MAX_PATH * 2);
  f.arguments = take();
  l.link->GetDescription(text, MAX_PATH * 2);
  f.description = take();
  int icon = 0;
  l.link->GetIconLocation(text, MAX_PATH * 2, &icon);
  f.icon_location = take();
  WORD hotkey = 0;
  l.link->GetHotkey(&hotkey);
  f.hotkey = hotkey;
  return f;
}

bool write_shell_link(const std::wstring& path, const ShellLinkFields& fields) {
  ComScope com;
  Link l;
  if (!l) return false;
  l.link->SetPath(fields.target.c_str());
  l.link->SetWorkingDirectory(fields.working_directory.c_str());
  l.link->SetArguments(fields.arguments.c_str());
  l.link->SetDescription(fields.description.c_str());
  if (!fields.icon_location.empty()) l.link->SetIconLocation(fields.icon_location.c_str(), 0);
  l.link->SetHotkey(fields.hotkey);
  return SUCCEEDED(l.file->Save(path.c_str(), TRUE));
}

}  // namespace qzr::e2e
