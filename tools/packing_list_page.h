// The Packing list page: eight ready-made checklists in the "All Items" tab, the items
// ticked there in the "My list" tab, and My list's tick marks kept in config.ini. Each tab
// is a small dialog of its own holding one list view, laid over the page's tab control.
#pragma once

#include "platform/window/dialog.h"

// Templates by screen shape: the page, the All Items dialog and the My list dialog.
#define IDD_PACKING_PORTRAIT 171
#define IDD_PACKING_LANDSCAPE 185
#define IDD_PACKING_SQUARE 186
#define IDD_ALL_ITEMS_PORTRAIT 181
#define IDD_ALL_ITEMS_LANDSCAPE 199
#define IDD_ALL_ITEMS_SQUARE 200
#define IDD_MY_LIST_PORTRAIT 184
#define IDD_MY_LIST_LANDSCAPE 197
#define IDD_MY_LIST_SQUARE 198

// Controls.
#define IDC_PACKING_CATEGORY 1030  // the eight categories, in catalogue order
#define IDC_PACKING_TABS 1080      // "All Items" (tab 0) and "My list" (tab 1)
#define IDC_ALL_ITEMS_LIST 1085    // the current category's items, sorted
#define IDC_MY_LIST_LIST 1107      // the chosen items, last catalogue item first

#define PACKING_TAB_ALL_ITEMS 0
#define PACKING_TAB_MY_LIST 1

INT_PTR PackingListPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR AllItemsListProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR MyListProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Registers the page's templates 171, 185, 186 and those of its two list dialogs,
// 181, 199, 200 and 184, 197, 198, in `module`.
void RegisterPackingListLayouts(HINSTANCE module);
