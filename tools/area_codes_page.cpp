// The Area codes page's dialog procedure: the list filled once from the table, column
// widths that follow the screen's shape, and closing. Finding a country by its first
// letters is the list view's own incremental search.
#include "tools/area_codes_page.h"

#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "shell/screen_layout.h"
#include "tools/area_codes_table.h"
#include "tools/reference_page.h"

namespace {

// The list's columns, widths in pixels of a 96-dpi screen.
struct AreaColumn {
  const WCHAR* title;
  int landscapeWidth;  // wider than tall
  int otherWidth;      // portrait or square
};
const AreaColumn kColumns[3] = {{u"Country", 102, 97}, {u"Code", 90, 50}, {u"GMT", 90, 50}};

// Pixel lengths grow with the screen's resolution, as everything on the page does.
int ColumnWidth(int column) {
  const AreaColumn& c = kColumns[column];
  return ScaleForScreen(CurrentScreenLayout() == Landscape ? c.landscapeWidth : c.otherWidth);
}

void InsertColumns(HWND list) {
  for (int i = 0; i < 3; ++i) {
    LVCOLUMN column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = ColumnWidth(i);
    column.pszText = const_cast<WCHAR*>(kColumns[i].title);
    column.iSubItem = i;
    ListView_InsertColumn(list, i, &column);
  }
}

void SetColumnWidths(HWND list) {
  for (int i = 0; i < 3; ++i) ListView_SetColumnWidth(list, i, ColumnWidth(i));
}

// The program's hidden main window: the owner of the page's owner, the main dialog.
HWND HiddenMainWindow(HWND page) { return GetWindow(GetWindow(page, GW_OWNER), GW_OWNER); }

// Inserts every record; the list sorts the names. A row that cannot be inserted is
// reported, and the others still go in.
void FillList(HWND page, HWND list) {
  for (int i = 0; i < COUNTRY_COUNT; ++i) {
    const CountryRecord& record = countryRecords[i];
    LVITEM item{};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    item.pszText = const_cast<WCHAR*>(record.name);
    const int row = ListView_InsertItem(list, &item);
    if (row < 0) {
      MessageBox(HiddenMainWindow(page), u"Listview Insert Failed", u"Error", MB_OK);
      continue;
    }
    ListView_SetItemText(list, row, 1, record.code);
    ListView_SetItemText(list, row, 2, record.gmt);
  }
}

void InitAreaCodesPage(HWND page) {
  InitReferencePage(page);
  HWND list = GetDlgItem(page, IDC_AREA_LIST);
  InsertColumns(list);
  FillList(page, list);
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
  SetFocus(list);
  ListView_SetItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

}  // namespace

INT_PTR AreaCodesPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitAreaCodesPage(page);
      return FALSE;  // the focus is on the list already
    case WM_SETTINGCHANGE:
      if (wParam == SETTINGCHANGE_RESET) SetColumnWidths(GetDlgItem(page, IDC_AREA_LIST));
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) != IDOK) return FALSE;
      CloseReferencePage(page);
      return TRUE;
    case WM_SIZE:
      RelayoutReferencePage(page, IDD_AREA_CODES_PORTRAIT, IDD_AREA_CODES_LANDSCAPE, IDD_AREA_CODES_SQUARE);
      return TRUE;
    case WM_PAINT:
      PaintReferencePage(page);
      return TRUE;
    case WM_CLOSE:
      PostQuitMessage(0);
      return TRUE;
  }
  return FALSE;
}
