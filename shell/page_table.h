// The nine pages of the main window: tab labels, Services items, templates and
// procedures, in PageId order.
#pragma once

#include "platform/window/dialog.h"

const int kPageCount = 9;

struct PageRow {
  const WCHAR* tabLabel;
  const WCHAR* menuItem;
  int portrait, landscape, square;  // template ids by screen shape
  DLGPROC proc;
};

extern const PageRow pageTable[kPageCount];

// Registers every page's three templates in the program's module.
void RegisterPageLayouts(HINSTANCE module);
