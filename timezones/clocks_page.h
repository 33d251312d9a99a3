// The Clocks page: local time and date beside a big analog clock, and two chosen cities
// each beside a small one, with the face chosen for the run; refreshed once a second.
#pragma once

#include "platform/window/dialog.h"

// Templates by screen shape.
#define IDD_CLOCKS_PORTRAIT 175
#define IDD_CLOCKS_LANDSCAPE 189
#define IDD_CLOCKS_SQUARE 190

// Controls.
#define IDC_LOCAL_CAPTION 1152  // "Local time:"
#define IDC_LOCAL_TIME 1110     // local time
#define IDC_LOCAL_DATE 1111     // local date
#define IDC_FACE_CAPTION 1153   // "Clock face:"
#define IDC_FACE_LIST 1124      // the three faces, at positions 0-2
#define IDC_CITY1_TIME 1116     // first city's time
#define IDC_CITY1_DATE 1117     // first city's date
#define IDC_CITY2_TIME 1118     // second city's time
#define IDC_CITY2_DATE 1119     // second city's date
#define IDC_CITY1_LIST 1112     // first city (slot 1, "plugin1")
#define IDC_CITY2_LIST 1113     // second city (slot 2, "plugin2")

#define CLOCKS_TIMER 3            // the page's tick
#define CLOCKS_TICK_MS 1000

INT_PTR ClocksPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// Registers templates 175, 189 and 190 in `module`.
void RegisterClocksPageLayouts(HINSTANCE module);
