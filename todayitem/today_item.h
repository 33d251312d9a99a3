// The Today item: a child window on the Today screen with the local time and the times
// of the two cities chosen on the Clocks page (plugin.ini), which starts wendaro when
// tapped, and the options dialog in which the user picks a memory type.
#pragma once

#include "platform/base/types.h"
#include "platform/shell/today.h"

// Resources of the library.
#define IDS_ITEM_CLASS 1           // "StorageLevel": the window class and title
#define IDI_ITEM 101               // the item's icon
#define IDD_ITEM_OPTIONS 500       // the options dialog
#define IDC_PROGRAM_MEMORY 1000    // its three choices
#define IDC_BOTH_MEMORY 1001
#define IDC_STORAGE_MEMORY 1002
#define IDC_ITEM_STATIC 0xFFFF     // its label

#define ITEM_TIMER 50              // the one-second timer of the item window
#define ITEM_TZI_BYTES 152         // a city's TZI text as read from plugin.ini
#define ITEM_NAME_BYTES 20         // a city's name: at most 19 bytes, as in the catalogue
#define ITEM_CLASS_UNITS 32        // the class name of string 1

// grfFlags of the item record: the memory type chosen in the options dialog.
#define ITEM_FLAGS_PROGRAM 1
#define ITEM_FLAGS_STORAGE 2
#define ITEM_FLAGS_BOTH 0

extern HINSTANCE itemModule;           // the library's module, from its load to its unload
extern TODAYLISTITEM* optionsRecord;   // the host's item record while the options dialog is open

// Ordinal 240: creates the item window as a child of `parent`; the record is not used.
HWND InitializeCustomItem(TODAYLISTITEM* item, HWND parent);
// Ordinal 241: the options dialog, run by the host on template 500 with the item record.
INT_PTR CustomItemOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TodayItemWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Puts string 1, icon 101 and template 500 into the library's resource table.
void AddTodayItemResources(HINSTANCE module);
