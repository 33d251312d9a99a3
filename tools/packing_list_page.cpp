// The Packing list page's dialog procedure: the category box, the two tabs and the list
// dialog each shows over the tab control, My list built from the ticks of All Items, the
// tick marks kept in config.ini, Done, and the relayout of the page and its list dialog.
#include "tools/packing_list_page.h"

#include <cstring>

#include "common/profile_store.h"
#include "platform/controls/controls.h"
#include "platform/shell/shell.h"
#include "shell/main_window.h"
#include "shell/screen_layout.h"
#include "tools/packing_catalogue.h"
#include "tools/packing_list_internal.h"
#include "tools/reference_page.h"

namespace {

// The page state, one set for the program's run.
WCHAR profilePath[MAX_PATH];              // config.ini, set when the page starts
int currentCategory;                      // whose items All Items shows; 0 at start
BYTE chosenPositions[POSITION_LIST_MAX];  // All Items rows ticked when My list was last built
int chosenCount;
BYTE myListMarks[POSITION_LIST_MAX];      // My list rows ticked when the user last left it
int myListMarkCount;                      // 0 when the program starts
HWND allItemsDialog;                      // the list dialogs, once created
HWND myListDialog;
HWND currentListDialog;                   // the one shown over the tab control

const WCHAR kConfigFile[] = u"\\Program Files\\Tarvo\\Wendaro\\config.ini";

// Where a list dialog goes: inside the tab control's window rectangle, below its tabs,
// in pixels of a 96-dpi screen.
const int kListLeft = 2;
const int kListTop = 23;
const int kListNarrower = 5;
const int kListShorter = 26;

HWND ListOf(HWND listDialog, int id) { return GetDlgItem(listDialog, id); }
HWND AllItemsList() { return ListOf(allItemsDialog, IDC_ALL_ITEMS_LIST); }
HWND MyList() { return ListOf(myListDialog, IDC_MY_LIST_LIST); }

// Moves a list dialog over the tab control, with `flags` for SetWindowPos.
void PlaceOverTabs(HWND page, HWND listDialog, UINT flags) {
  RECT tabs{};
  GetWindowRect(GetDlgItem(page, IDC_PACKING_TABS), &tabs);
  const int width = tabs.right - tabs.left - ScaleForScreen(kListNarrower);
  const int height = tabs.bottom - tabs.top - ScaleForScreen(kListShorter);
  SetWindowPos(listDialog, HWND_TOP, tabs.left + ScaleForScreen(kListLeft), tabs.top + ScaleForScreen(kListTop), width,
               height, flags);
}

// Shows a list dialog over the tab control in front, and tells the shell it is the current one.
void ShowListDialog(HWND page, HWND listDialog) {
  PlaceOverTabs(page, listDialog, SWP_SHOWWINDOW);
  currentListDialog = listDialog;
  SetPackingListDialog(listDialog);
}

// Created with the tab control as parent, a list dialog is a top-level window owned by the page.
HWND CreateListDialog(HWND page, int portrait, int landscape, int square, DLGPROC proc) {
  return CreateDialogParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(TemplateForLayout(portrait, landscape, square)),
                           GetDlgItem(page, IDC_PACKING_TABS), proc, LPARAM(currentCategory));
}

void WritePositions(const char* section, const char* key, const BYTE* positions, int count) {
  char text[POSITION_TEXT_BYTES];
  FormatPositionList(positions, count, text);
  WriteProfileString(profilePath, section, key, text);
}

void InsertTabs(HWND tabs) {
  const WCHAR* const labels[] = {u"All Items", u"My list"};
  for (int i = 0; i < 2; ++i) {
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<WCHAR*>(labels[i]);
    item.iImage = -1;
    TabCtrl_InsertItem(tabs, i, &item);
  }
  TabCtrl_SetCurSel(tabs, PACKING_TAB_ALL_ITEMS);
}

void Create(HWND page) {
  std::memcpy(profilePath, kConfigFile, sizeof kConfigFile);
  InitReferencePage(page);
  InsertTabs(GetDlgItem(page, IDC_PACKING_TABS));
  currentCategory = 0;
  allItemsDialog =
      CreateListDialog(page, IDD_ALL_ITEMS_PORTRAIT, IDD_ALL_ITEMS_LANDSCAPE, IDD_ALL_ITEMS_SQUARE, AllItemsListProc);
  ShowListDialog(page, allItemsDialog);
  for (int i = 0; i < PACKING_CATEGORIES; ++i)
    SendDlgItemMessage(page, IDC_PACKING_CATEGORY, CB_INSERTSTRING, WPARAM(i), LPARAM(packingCatalogue[i].name));
  SendDlgItemMessage(page, IDC_PACKING_CATEGORY, CB_SETCURSEL, 0, 0);
}

// All Items shows the chosen category afresh, unticked.
void ChooseCategory(HWND page) {
  HWND list = AllItemsList();
  ListView_DeleteAllItems(list);
  const LRESULT selection = SendDlgItemMessage(page, IDC_PACKING_CATEGORY, CB_GETCURSEL, 0, 0);
  if (selection >= 0 && selection < PACKING_CATEGORIES) currentCategory = int(selection);
  InsertCategoryRows(list, currentCategory);
}

// Ticks My list's rows at the marks recorded in config.ini, as many as were recorded in
// this run; a file that cannot be read, or holds no readable list, ticks nothing.
void RestoreMarks() {
  char value[lineLimit + 1];
  BYTE recorded[POSITION_LIST_MAX];
  int recordedCount = 0;
  if (ReadProfileString(profilePath, "Index2", "index2", value) != PROFILE_DONE) return;
  if (!ParsePositionList(value, recorded, &recordedCount)) return;
  std::memcpy(myListMarks, recorded, size_t(recordedCount));
  HWND list = MyList();
  const int rows = ListView_GetItemCount(list);
  for (int i = 0; i < myListMarkCount && i < recordedCount; ++i)
    if (myListMarks[i] < rows) ListView_SetCheckState(list, myListMarks[i], TRUE);
}

// My list: the ticked items of All Items, each inserted as the new first row.
void BuildMyList(HWND page) {
  if (myListDialog) ListView_DeleteAllItems(MyList());
  else
    myListDialog = CreateListDialog(page, IDD_MY_LIST_PORTRAIT, IDD_MY_LIST_LANDSCAPE, IDD_MY_LIST_SQUARE, MyListProc);
  const PackingCategory& category = packingCatalogue[currentCategory];
  HWND list = MyList();
  for (int i = 0; i < chosenCount; ++i)
    if (chosenPositions[i] < category.count) InsertItemRow(list, 0, category.items[chosenPositions[i]]);
}

void ShowMyList(HWND page) {
  ShowWindow(allItemsDialog, SW_HIDE);
  chosenCount = TickedItemRows(AllItemsList(), chosenPositions);
  BuildMyList(page);
  RestoreMarks();
  ShowListDialog(page, myListDialog);
}

// All Items is placed anew each time it comes back: a turn while My list was in front left
// it where it was, at the size the turn gave it.
void ShowAllItems(HWND page) {
  if (myListDialog) {
    myListMarkCount = TickedItemRows(MyList(), myListMarks);
    if (ListView_GetItemCount(MyList()) > 0) WritePositions("Index2", "index2", myListMarks, myListMarkCount);
    ShowWindow(myListDialog, SW_HIDE);
  }
  ShowListDialog(page, allItemsDialog);
}

void ChangeTab(HWND page) {
  if (TabCtrl_GetCurSel(GetDlgItem(page, IDC_PACKING_TABS)) == PACKING_TAB_MY_LIST) ShowMyList(page);
  else ShowAllItems(page);
}

void Done(HWND page) {
  BYTE ticked[POSITION_LIST_MAX];
  const int count = TickedItemRows(AllItemsList(), ticked);
  WritePositions("Index", "index", ticked, count);
  WritePositions("Index2", "index2", myListMarks, myListMarkCount);
  CloseReferencePage(page);
}

void Resize(HWND page) {
  RelayoutReferencePage(page, IDD_PACKING_PORTRAIT, IDD_PACKING_LANDSCAPE, IDD_PACKING_SQUARE);
  if (!currentListDialog) return;
  SendMessage(currentListDialog, WM_SIZE, SIZE_RESTORED, 0);
  PlaceOverTabs(page, currentListDialog, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The list dialogs go with the page; a page made anew starts without them.
void Forget() {
  allItemsDialog = myListDialog = currentListDialog = nullptr;
}

INT_PTR Command(HWND page, int id, int code) {
  switch (id) {
    case IDOK:
      Done(page);
      return TRUE;
    case IDC_PACKING_CATEGORY:
      if (code == CBN_CLOSEUP) ChooseCategory(page);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

INT_PTR PackingListPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      Create(page);
      return TRUE;
    case WM_SIZE:
      Resize(page);
      return TRUE;
    case WM_NOTIFY: {
      const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header && header->idFrom == IDC_PACKING_TABS && header->code == TCN_SELCHANGE) ChangeTab(page);
      return TRUE;
    }
    case WM_COMMAND:
      return Command(page, LOWORD(wParam), HIWORD(wParam));
    case WM_PAINT:
      PaintReferencePage(page);
      return TRUE;
    case WM_CLOSE:
      PostQuitMessage(0);
      return TRUE;
    case WM_DESTROY:
      Forget();
      return FALSE;
  }
  return FALSE;
}
