// The Currencies page: the cached rate lines of one base currency at a time, and the
// update of all five after a confirmation, behind the wait cursor.
#pragma once

#include "platform/window/dialog.h"

#define IDD_CURRENCIES_PORTRAIT 170
#define IDD_CURRENCIES_LANDSCAPE 195
#define IDD_CURRENCIES_SQUARE 196

#define IDC_BASE_LIST 1129       // the base currency, positions 0-4 = blocks
#define IDC_RATES_UPDATE 1014    // "Update"
#define IDC_RATES_LABEL 1110     // "Update Time:"
#define IDC_RATES_STAMP 1173     // stamp of the last rate update
#define IDC_RATES_LIST 1113      // the 48 entries of the chosen base currency

INT_PTR CurrenciesPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// Registers templates 170, 195 and 196 in `module`.
void RegisterCurrenciesPageLayouts(HINSTANCE module);
