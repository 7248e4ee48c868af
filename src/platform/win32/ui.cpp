/*
 * Turns the program's calls for windows, timers, message boxes, pop-up menus and tray icons into
 * Win32 calls, widening UTF-8 text on the way. Forms come in through the seam's Form type and are
 * either cast back to Win32Form or asked for their window handle, so they must be forms of this
 * backend with a window where a handle is needed. The tray calls all build the same full record
 * first and differ in the message they send with it.
 */
#include "platform/win32/ui.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/win32/form.h"
#include "platform/win32/wide.h"
#include "resource_ids.h"

namespace qzr::win32 {

std::unique_ptr<Form> Win32Ui::create_form(const FormSpec& spec, Form* owner) {
  return std::make_unique<Win32Form>(platform_, spec, static_cast<Win32Form*>(owner));
}

std::unique_ptr<Timer> Win32Ui::create_timer(Form& form, int interval_ms, bool enabled) {
  return std::make_unique<Win32Timer>(static_cast<Win32Form&>(form), interval_ms, enabled);
}

MbResult Win32Ui::message_box(Form* owner, const std::string& text, const std::string& caption,
                              MbButtons buttons, MbIcon icon) {
  UINT flags = buttons == MbButtons::YesNo ? MB_YESNO : MB_OK;
  switch (icon) {
    case MbIcon::Information: flags |= MB_ICONINFORMATION; break;
    case MbIcon::Warning: flags |= MB_ICONWARNING; break;
    case MbIcon::Error: flags |= MB_ICONERROR; break;
    case MbIcon::None: break;
  }
  // A box raised by a global hotkey must come to the front over the application in use.
  flags |= MB_SETFOREGROUND;
  HWND owner_hwnd = owner ? reinterpret_cast<HWND>(owner->native_handle()) : nullptr;
  // With no owner to disable, MB_TASKMODAL disables the top-level windows of this thread instead,
  // so the box still blocks the program's own forms.
  if (!owner_hwnd) flags |= MB_TASKMODAL;
  int result = MessageBoxW(owner_hwnd, widen(text).c_str(), widen(caption).c_str(), flags);
  if (result == IDYES) return MbResult::Yes;
  if (result == IDNO) return MbResult::No;
  // Whatever is neither Yes nor No ends here, including the 0 of a box that could not be shown.
  return MbResult::Ok;
}

int Win32Ui::popup_menu(Form& form, int x, int y, const std::vector<std::string>& items) {
  HMENU menu = CreatePopupMenu();
  // Identifiers start at 1 because TrackPopupMenu returns 0 when nothing was chosen.
  for (size_t i = 0; i < items.size(); ++i)
    AppendMenuW(menu, MF_STRING, i + 1, widen(items[i]).c_str());
  HWND hwnd = reinterpret_cast<HWND>(form.native_handle());
  // TPM_RETURNCMD makes the call wait and return the identifier itself, and TPM_NONOTIFY keeps the
  // window from being told of the choice as well.
  int chosen = static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, x, y, 0,
                                               hwnd, nullptr));
  // Without this the menu of a notification-area icon may not close on the next click away.
  PostMessageW(hwnd, WM_NULL, 0, 0);
  DestroyMenu(menu);
  // Back to an index into items: the third item has identifier 3 and gives 2, and a dismissed menu
  // gives -1.
  return chosen - 1;
}

namespace {

// Each image is loaded at the small-icon size on first use and kept for the life of the process,
// so callers must not destroy the handle. A failed load leaves null in the slot, and the next call
// tries again.
HICON tray_icon(TrayImage image) {
  static HICON icons[2] = {nullptr, nullptr};
  int index = image == TrayImage::Normal ? 0 : 1;
  if (!icons[index]) {
    int id = index == 0 ? QZR_ICON_TRAY_NORMAL : QZR_ICON_TRAY_ALTERNATE;
    icons[index] = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  }
  return icons[index];
}

NOTIFYICONDATAW tray_record(Form& form, const TrayIconSpec& spec) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  // The window and uID together identify the icon to the shell, so modify, balloon and delete need
  // the same form and spec.id that tray_add got.
  data.hWnd = reinterpret_cast<HWND>(form.native_handle());
  data.uID = spec.id;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = spec.callback_message;
  data.hIcon = tray_icon(spec.image);
  std::wstring tip = widen(spec.tip);
  // The record starts zeroed and the last element is never written, so a tip that is too long is
  // cut and still terminated.
  wcsncpy(data.szTip, tip.c_str(), ARRAYSIZE(data.szTip) - 1);
  return data;
}

}  // namespace

bool Win32Ui::tray_add(Form& form, const TrayIconSpec& spec) {
  NOTIFYICONDATAW data = tray_record(form, spec);
  return Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
}

void Win32Ui::tray_modify(Form& form, const TrayIconSpec& spec) {
  NOTIFYICONDATAW data = tray_record(form, spec);
  Shell_NotifyIconW(NIM_MODIFY, &data);
}

void Win32Ui::tray_balloon(Form& form, const TrayIconSpec& spec, const std::string& text) {
  NOTIFYICONDATAW data = tray_record(form, spec);
  // The balloon goes out as a change to an icon that tray_add has already put up; the icon and tip
  // are sent again with it.
  data.uFlags |= NIF_INFO;
  data.dwInfoFlags = NIIF_INFO;
  std::wstring info = widen(text);
  wcsncpy(data.szInfo, info.c_str(), ARRAYSIZE(data.szInfo) - 1);
  Shell_NotifyIconW(NIM_MODIFY, &data);
}

void Win32Ui::tray_delete(Form& form, const TrayIconSpec& spec) {
  NOTIFYICONDATAW data = tray_record(form, spec);
  Shell_NotifyIconW(NIM_DELETE, &data);
}

}  // namespace qzr::win32
