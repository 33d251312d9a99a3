// The Packing list's two list dialogs, All Items and My list: one list view each, with a
// check box on every row, laid out from their own templates; Done in either is the page's.
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/shell.h"
#include "shell/screen_layout.h"
#include "tools/packing_catalogue.h"
#include "tools/packing_list_internal.h"
#include "tools/packing_list_page.h"

namespace {

#define ITEM_COLUMN_WIDTH 180  // pixels of a 96-dpi screen

void InitAsShellDialog(HWND dialog) {
  SHINITDLGINFO info{SHIDIM_FLAGS, dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
  SHInitDialog(&info);
}

// The list view keeps its template place but never reaches past its dialog, whose size the
// page gives it: rows below the dialog's edge could never be scrolled into sight.
void LayOutList(HWND dialog, int listId, int portrait, int landscape, int square) {
  ApplyDialogLayout(GetModuleHandle(nullptr), dialog, TemplateForLayout(portrait, landscape, square));
  HWND list = GetDlgItem(dialog, listId);
  RECT client{}, at{};
  GetClientRect(dialog, &client);
  GetWindowRect(list, &at);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&at), 2);
  if (at.right <= client.right && at.bottom <= client.bottom) return;
  const LONG right = at.right < client.right ? at.right : client.right;
  const LONG bottom = at.bottom < client.bottom ? at.bottom : client.bottom;
  SetWindowPos(list, nullptr, 0, 0, right - at.left, bottom - at.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// What both list dialogs do alike; `layOut` re-lays one out for the screen's shape.
INT_PTR ListDialogMessage(HWND dialog, UINT message, WPARAM wParam, void (*layOut)(HWND)) {
  switch (message) {
    case WM_SIZE:
      layOut(dialog);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) SendMessage(GetWindow(dialog, GW_OWNER), WM_COMMAND, IDOK, 0);
      return TRUE;
    case WM_CLOSE:
      PostQuitMessage(0);
      return TRUE;
  }
  return FALSE;
}

void LayOutAllItems(HWND dialog) {
  LayOutList(dialog, IDC_ALL_ITEMS_LIST, IDD_ALL_ITEMS_PORTRAIT, IDD_ALL_ITEMS_LANDSCAPE, IDD_ALL_ITEMS_SQUARE);
}

void LayOutMyList(HWND dialog) {
  LayOutList(dialog, IDC_MY_LIST_LIST, IDD_MY_LIST_PORTRAIT, IDD_MY_LIST_LANDSCAPE, IDD_MY_LIST_SQUARE);
}

// `category`: whose items the list starts with.
void StartAllItems(HWND dialog, int category) {
  InitAsShellDialog(dialog);
  HWND list = GetDlgItem(dialog, IDC_ALL_ITEMS_LIST);
  SetUpItemList(list);
  InsertCategoryRows(list, category);
}

void StartMyList(HWND dialog) {
  InitAsShellDialog(dialog);
  SetUpItemList(GetDlgItem(dialog, IDC_MY_LIST_LIST));
}

}  // namespace

void SetUpItemList(HWND list) {
  LVCOLUMN column{};
  column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
  column.fmt = LVCFMT_LEFT;
  column.cx = ScaleForScreen(ITEM_COLUMN_WIDTH);
  column.pszText = const_cast<WCHAR*>(u"goods");
  ListView_InsertColumn(list, 0, &column);
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
}

void InsertItemRow(HWND list, int at, const WCHAR* text) {
  LVITEM item{};
  item.mask = LVIF_TEXT;
  item.iItem = at;
  item.pszText = const_cast<WCHAR*>(text);
  ListView_InsertItem(list, &item);
}

void InsertCategoryRows(HWND list, int category) {
  if (category < 0 || category >= PACKING_CATEGORIES) return;
  const PackingCategory& items = packingCatalogue[category];
  for (int i = 0; i < items.count; ++i) InsertItemRow(list, i, items.items[i]);
}

int TickedItemRows(HWND list, BYTE* positions) {
  const int rows = ListView_GetItemCount(list);
  int count = 0;
  for (int row = 0; row < rows && count < POSITION_LIST_MAX; ++row)
    if (ListView_GetCheckState(list, row)) positions[count++] = BYTE(row);
  return count;
}

INT_PTR AllItemsListProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    StartAllItems(dialog, int(lParam));
    return TRUE;
  }
  return ListDialogMessage(dialog, message, wParam, LayOutAllItems);
}

INT_PTR MyListProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    StartMyList(dialog);
    return TRUE;
  }
  return ListDialogMessage(dialog, message, wParam, LayOutMyList);
}
