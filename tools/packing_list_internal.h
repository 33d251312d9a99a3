// Inside the Packing list: the list view routines that the page and its two list dialogs
// share.
#pragma once

#include "platform/window/dialog.h"
#include "tools/position_list.h"

// Gives a list view its one "goods" column, full-row selection and check boxes.
void SetUpItemList(HWND list);
// Inserts an unticked row at `at` (a sorted list finds its own place).
void InsertItemRow(HWND list, int at, const WCHAR* text);
// Inserts every item of catalogue category `category`, unticked.
void InsertCategoryRows(HWND list, int category);
// Fills `positions` (room for POSITION_LIST_MAX) with the ticked rows, ascending; returns how many.
int TickedItemRows(HWND list, BYTE* positions);
