// The Area codes page: 182 countries with their dialling codes and GMT offsets in a
// sorted three-column list that finds a country as its first letters are typed.
#pragma once

#include "platform/window/dialog.h"

// Templates by screen shape.
#define IDD_AREA_CODES_PORTRAIT 152
#define IDD_AREA_CODES_LANDSCAPE 182
#define IDD_AREA_CODES_SQUARE 183

// Controls.
#define IDC_AREA_HEADING 1047  // "Show International Dialing Prefixes"
#define IDC_AREA_LIST 1046     // report view: Country, Code, GMT
#define IDC_AREA_NOTE 1048     // how to find a country

INT_PTR AreaCodesPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// Registers templates 152, 182 and 183 in `module`.
void RegisterAreaCodesPageLayouts(HINSTANCE module);
