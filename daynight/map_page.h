// The Map page: the world map with the night side hatched, a clock and the UTC time and
// date, refreshed once a second.
#pragma once

#include "platform/window/dialog.h"

// Template ids by screen shape.
#define IDD_MAP_PORTRAIT 173
#define IDD_MAP_LANDSCAPE 187
#define IDD_MAP_SQUARE 188

// Control ids.
#define IDC_MAP_TIME 1110   // UTC time, "hh:mm:ss"
#define IDC_MAP_DATE 1111   // UTC date, "mm/dd Dayname"

#define MAP_TIMER_ID 2        // the page's one-second timer
#define MAP_TIMER_PERIOD 1000 // milliseconds

// The page's dialog procedure over its three templates.
INT_PTR MapPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// Registers templates 173, 187 and 188 in `module`.
void RegisterMapPageLayouts(HINSTANCE module);
