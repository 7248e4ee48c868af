#include "driver/list_view.h"

#include <commctrl.h>

#include "driver/windows_of.h"
#include "platform/win32/wide.h"

namespace qzr::e2e {

namespace {

constexpr UINT kTimeoutMs = 5000;
constexpr int kMaxText = 260;

// A block of memory in the process that owns a window, freed with the object.
class RemoteMemory {
 public:
  RemoteMemory(HWND owner, size_t bytes)
      : process_(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE,
                             process_of(owner))) {
    if (process_) address_ = VirtualAllocEx(process_, nullptr, bytes, MEM_COMMIT, PAGE_READWRITE);
  }
  ~RemoteMemory() {
    // The block goes first, because freeing it needs the process handle still open; MEM_RELEASE
    // requires a size of 0.
    if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  RemoteMemory(const RemoteMemory&) = delete;
  RemoteMemory& operator=(const RemoteMemory&) = delete;

  explicit operator bool() const { return address_ != nullptr; }
  // An address in the other process: it can be sent to the list or handed to read and write, but
  // not dereferenced here.
  char* at(size_t offset) const { return static_cast<char*>(address_) + offset; }
  LPARAM lparam(size_t offset = 0) const { return reinterpret_cast<LPARAM>(at(offset)); }

  bool write(size_t offset, const void* data, size_t bytes) const {
    SIZE_T done = 0;
    return WriteProcessMemory(process_, at(offset), data, bytes, &done) && done == bytes;
  }
  bool read(size_t offset, void* data, size_t bytes) const {
    SIZE_T done = 0;
    return ReadProcessMemory(process_, at(offset), data, bytes, &done) && done == bytes;
  }

 private:
  HANDLE process_;
  void* address_ = nullptr;
};

// The return value says only that the list answered within the time-out; the message's own reply
// is in *result and has to be checked apart.
bool send(HWND list, UINT message, WPARAM wparam, LPARAM lparam, DWORD_PTR* result = nullptr) {
  DWORD_PTR ignored = 0;
  return SendMessageTimeoutW(list, message, wparam, lparam, SMTO_ABORTIFHUNG, kTimeoutMs,
                             result ? result : &ignored) != 0;
}

// The item record first, the text buffer behind it.
constexpr size_t kTextOffset = sizeof(LVITEMW);

std::optional<std::string> read_cell(HWND list, const RemoteMemory& remote, int row, int column) {
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = reinterpret_cast<LPWSTR>(remote.at(kTextOffset));
  item.cchTextMax = kMaxText;
  DWORD_PTR length = 0;
  wchar_t text[kMaxText] = {};
  if (!remote.write(0, &item, sizeof item) || !send(list, LVM_GETITEMTEXTW, row, remote.lparam(), &length) ||
      !remote.read(kTextOffset, text, sizeof text))
    return std::nullopt;
  return win32::narrow(std::wstring(text, length));
}

}  // namespace

ListRows list_view_rows(HWND list, int columns) {
  ListRows rows;
  DWORD_PTR count = 0;
  if (!send(list, LVM_GETITEMCOUNT, 0, 0, &count)) return rows;
  RemoteMemory remote(list, kTextOffset + kMaxText * sizeof(wchar_t));
  if (!remote) return rows;
  for (int r = 0; r < static_cast<int>(count); ++r) {
    std::vector<std::string> row;
    for (int c = 0; c < columns; ++c) {
      std::optional<std::string> text = read_cell(list, remote, r, c);
      if (!text) return {};
      row.push_back(std::move(*text));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::optional<std::vector<std::string>> list_view_cells(HWND list, const std::vector<int>& rows, int column) {
  RemoteMemory remote(list, kTextOffset + kMaxText * sizeof(wchar_t));
  if (!remote) return std::nullopt;
  std::vector<std::string> cells;
  for (int row : rows) {
    std::optional<std::string> text = read_cell(list, remote, row, column);
    if (!text) return std::nullopt;
    cells.push_back(std::move(*text));
  }
  return cells;
}

bool select_list_row(HWND list, int row) {
  RemoteMemory remote(list, sizeof(LVITEMW));
  if (!remote) return false;
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  // Clear every row first (index -1), then select the one.
  item.state = 0;
  DWORD_PTR ok = 0;
  if (!remote.write(0, &item, sizeof item) ||
      !send(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), remote.lparam(), &ok))
    return false;
  // stateMask still names both bits. Only the reply to this second message decides the result; the
  // first just has to be answered.
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  return remote.write(0, &item, sizeof item) &&
         send(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), remote.lparam(), &ok) && ok;
}

int selected_list_row(HWND list) {
  DWORD_PTR row = static_cast<DWORD_PTR>(-1);
  if (!send(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED, &row)) return -1;
  return static_cast<int>(row);
}

std::optional<RECT> list_row_rect(HWND list, int row) {
  RemoteMemory remote(list, sizeof(RECT));
  if (!remote) return std::nullopt;
  RECT r{};
  // LVM_GETITEMRECT takes the wanted part of the row from left, then overwrites the rectangle with
  // client coordinates.
  r.left = LVIR_BOUNDS;
  DWORD_PTR ok = 0;
  if (!remote.write(0, &r, sizeof r) || !send(list, LVM_GETITEMRECT, row, remote.lparam(), &ok) || !ok ||
      !remote.read(0, &r, sizeof r))
    return std::nullopt;
  MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace qzr::e2e
