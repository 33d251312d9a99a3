// todayhost: the platform's own Today screen. It shows the date across the top and, under
// it, the item of a Today item library (todayitem), which it loads by device path, asks
// for its window, keeps informed and lays out, and whose settings (grfFlags) it keeps in
// a profile file of its own across runs.
#pragma once

#include <string>

#include "platform/shell/today.h"

// Resources of the program.
#define IDR_TODAY_MENUBAR 100     // the menu bar and its menu
#define IDS_TODAY_MENU 101        // its one button, "Menu"
#define IDM_TODAY_MENU 102        // that button's command
#define IDM_TODAY_OPTIONS 110     // "Item Options..."
#define IDM_TODAY_QUIT 111        // "Quit"

#define TODAY_REFRESH_TIMER 1     // the refresh query, every two seconds
#define TODAY_REFRESH_MS 2000

// The host's settings file: the item's name and library, and its grfFlags.
extern const WCHAR todaySettingsFile[];   // "\Windows\today.ini"

struct TodaySettings {
  std::u16string name;      // the item's name: its section of the file
  std::u16string library;   // the item library's device path
  DWORD flags = 0;          // the item record's grfFlags
};

// Reads the settings; a missing or unreadable file gives the installed item with flags 0.
TodaySettings ReadTodaySettings();
// Writes them in place of the file; false when that fails (the old file then stands).
bool WriteTodaySettings(const TodaySettings& settings);

// The item of the Today screen: loaded, created, sized, asked about, and unloaded.
// Loads the settings' library and creates its window under `host`; shows a message and
// returns false when the library or its window cannot be had.
bool LoadTodayItem(HWND host, const TodaySettings& settings);
// Sends the refresh query; true when the item wants to be laid out and drawn again.
bool QueryTodayItem();
HWND TodayItemWindow();
DWORD TodayItemHeight();
// Runs the item's options dialog; true when it ended with OK and the flags changed.
bool RunTodayItemOptions(HWND host, DWORD* flags);
// Destroys the item's window and unloads its library.
void UnloadTodayItem();

void RegisterTodayHostResources(HINSTANCE instance);
// Runs the Today screen until the user quits; returns the exit code.
int TodayHostMain(HINSTANCE instance);
