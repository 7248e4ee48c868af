// The list controls: combo box and list box (items, one selected), list view (rows of columns,
// one selected row).
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "platform/win32/dpi.h"
#include "platform/win32/form.h"
#include "platform/win32/wide.h"

namespace qzr::win32 {

namespace {

// Holds a list's drawing while it is refilled: Wine updates the scroll bar and repaints after
// every added entry, which took seconds for a few thousand. List controls handle WM_SETREDRAW
// themselves, so their visibility is not touched.
class NoRedraw {
 public:
  explicit NoRedraw(HWND hwnd) : hwnd_(hwnd) { SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0); }
  ~NoRedraw() {
    // Drawing has to be on again before the invalidation, which repaints the whole list because
    // nothing was painted during the refill.
    SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hwnd_, nullptr, TRUE);
  }
  // A copy's destructor would turn drawing back on while the refill is still running.
  NoRedraw(const NoRedraw&) = delete;
  NoRedraw& operator=(const NoRedraw&) = delete;

 private:
  HWND hwnd_;
};

}  // namespace

void Win32Control::add_columns() {
  // The first value is a mask, so only the full-row selection bit changes and other extended
  // styles stay as they are.
  SendMessageW(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  for (size_t i = 0; i < spec_.columns.size(); ++i) {
    std::wstring title = widen(spec_.columns[i].title);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    // The first column of a list view is always left-aligned.
    column.fmt = spec_.columns[i].centered && i > 0 ? LVCFMT_CENTER : LVCFMT_LEFT;
    column.cx = scale(spec_.columns[i].width, form_.dpi());
    column.pszText = title.data();
    SendMessageW(hwnd_, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
}

std::vector<std::string> Win32Control::items() {
  std::vector<std::string> out;
  // Other kinds of control report a count of 0, so they give an empty list.
  const int n = item_count();
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out.push_back(item(i));
  return out;
}

int Win32Control::item_count() {
  bool combo = spec_.kind == ControlKind::ComboBox;
  if (!combo && spec_.kind != ControlKind::ListBox) return 0;
  // Both messages return -1 on error. Clamping to 0 matters to items(), where a negative count
  // cast to size_t would become a huge reservation.
  return std::max(0, static_cast<int>(SendMessageW(hwnd_, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0)));
}

std::string Win32Control::item(int index) {
  bool combo = spec_.kind == ControlKind::ComboBox;
  if (!combo && spec_.kind != ControlKind::ListBox) return {};
  // The length excludes the terminator, hence the extra character below: "abc" gives 3 and needs a
  // buffer of 4. An index out of range gives -1 and an empty string.
  int len = static_cast<int>(SendMessageW(hwnd_, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, index, 0));
  if (len < 0) return {};
  std::wstring text(static_cast<size_t>(len) + 1, L'\0');
  SendMessageW(hwnd_, combo ? CB_GETLBTEXT : LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  return narrow(text.c_str());
}

void Win32Control::set_items(const std::vector<std::string>& items) {
  bool combo = spec_.kind == ControlKind::ComboBox;
  if (!combo && spec_.kind != ControlKind::ListBox) return;
  std::vector<std::wstring> wide;
  wide.reserve(items.size());
  size_t bytes = 0;
  for (const std::string& item : items) {
    wide.push_back(widen(item));
    // The total includes each terminator: "ab" and "c" need (2 + 1) * 2 + (1 + 1) * 2 = 10 bytes
    // with two-byte characters.
    bytes += (wide.back().size() + 1) * sizeof(wchar_t);
  }
  NoRedraw quiet(hwnd_);
  // Clearing the entries also clears the selection, so a caller that wants to keep it must set it
  // again afterwards.
  SendMessageW(hwnd_, combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
  // This only reserves memory for the coming entries and adds none.
  SendMessageW(hwnd_, combo ? CB_INITSTORAGE : LB_INITSTORAGE, wide.size(), bytes);
  for (const std::wstring& w : wide)
    SendMessageW(hwnd_, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w.c_str()));
}

std::vector<std::vector<std::string>> Win32Control::rows() {
  std::vector<std::vector<std::string>> out;
  if (spec_.kind != ControlKind::ListView) return out;
  int n = static_cast<int>(SendMessageW(hwnd_, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    std::vector<std::string> row;
    // Each row gets one cell per column of the spec, even where set_rows() was given fewer; the
    // missing ones read as empty.
    for (size_t c = 0; c < spec_.columns.size(); ++c) {
      wchar_t text[512] = {};
      LVITEMW item{};
      item.iSubItem = static_cast<int>(c);
      item.pszText = text;
      // The count includes the terminator, so a cell yields at most 511 characters and longer text
      // is cut.
      item.cchTextMax = 512;
      SendMessageW(hwnd_, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
      row.push_back(narrow(text));
    }
    out.push_back(std::move(row));
  }
  return out;
}

void Win32Control::set_rows(const std::vector<std::vector<std::string>>& rows) {
  if (spec_.kind != ControlKind::ListView) return;
  NoRedraw quiet(hwnd_);
  SendMessageW(hwnd_, LVM_DELETEALLITEMS, 0, 0);
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) {
      // A new row's other cells are empty already.
      if (c > 0 && rows[r][c].empty()) continue;
      std::wstring text = widen(rows[r][c]);
      LVITEMW item{};
      item.mask = LVIF_TEXT;
      item.iItem = static_cast<int>(r);
      item.iSubItem = static_cast<int>(c);
      item.pszText = text.data();
      // Column 0 inserts the row and must come first, even when its text is empty; later columns
      // fill cells of that row. For {"a", "", "c"} the row is inserted with "a", column 1 is
      // skipped and column 2 is set. The insert message requires a zero first parameter, while the
      // text message takes the row index there.
      SendMessageW(hwnd_, c == 0 ? LVM_INSERTITEMW : LVM_SETITEMTEXTW, c == 0 ? 0 : r,
                   reinterpret_cast<LPARAM>(&item));
    }
  }
}

void Win32Control::set_cell(int row, int column, const std::string& text) {
  if (spec_.kind != ControlKind::ListView) return;
  std::wstring w = widen(text);
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = w.data();
  // This changes a cell of an existing row and never adds a row.
  SendMessageW(hwnd_, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
}

int Win32Control::selected_index() {
  // Starting the search at -1 includes row 0. No selection gives -1 for all three kinds, as CB_ERR
  // and LB_ERR have that value too.
  if (spec_.kind == ControlKind::ListView)
    return static_cast<int>(SendMessageW(hwnd_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  if (spec_.kind == ControlKind::ComboBox) return static_cast<int>(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0));
  if (spec_.kind == ControlKind::ListBox) return static_cast<int>(SendMessageW(hwnd_, LB_GETCURSEL, 0, 0));
  return -1;
}

void Win32Control::set_selected_index(int index) {
  if (spec_.kind == ControlKind::ListView) {
    LVITEMW item{};
    // Focus moves together with the selection, so the arrow keys continue from the chosen row.
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  }
  // An index of -1 clears the selection of a combo box or list box. Neither message sends a
  // selection-change notification, so a caller that relies on the change handler must act itself.
  if (spec_.kind == ControlKind::ComboBox) SendMessageW(hwnd_, CB_SETCURSEL, index, 0);
  if (spec_.kind == ControlKind::ListBox) SendMessageW(hwnd_, LB_SETCURSEL, index, 0);
}

}  // namespace qzr::win32
