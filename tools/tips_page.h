// The Tips page: what a bill comes to with a typed tip and tax percentage added, beside the
// customary tip and tax of the chosen country and kind of service.
#pragma once

#include "platform/window/dialog.h"

// Templates by screen shape.
#define IDD_TIPS_PORTRAIT 172
#define IDD_TIPS_LANDSCAPE 216
#define IDD_TIPS_SQUARE 217

// Controls.
#define IDC_TIPS_COUNTRY_LABEL 1158  // "Country:"
#define IDC_TIPS_COUNTRY 1030        // the 32 countries, in table order
#define IDC_TIPS_SERVICE_LABEL 1087  // "Service:"
#define IDC_TIPS_SERVICE 1090        // the 7 kinds of service, in table order
#define IDC_TIPS_REFERENCE 1159      // group box "Referrence"
#define IDC_TIPS_NAME_TITLE 1164     // "Name"
#define IDC_TIPS_PERCENT_TITLE 1157  // "%"
#define IDC_TIPS_TIP_LABEL 1154      // "Tip"
#define IDC_TIPS_TIP_TEXT 1093       // the customary tip of the chosen pair
#define IDC_TIPS_TAX_LABEL 1155      // "Tax"
#define IDC_TIPS_TAX_TEXT 1094       // the usual tax of the chosen pair
#define IDC_TIPS_BILL_LABEL 1167     // "Bill Amount:"
#define IDC_TIPS_BILL 1005           // the bill
#define IDC_TIPS_TOTAL_LABEL 1172    // "Total: "
#define IDC_TIPS_TOTAL 1097          // the total, two decimals
#define IDC_TIPS_ADD_TIP 1096        // check box "Add Tip  %:"
#define IDC_TIPS_TIP_PERCENT 1006    // the tip percentage
#define IDC_TIPS_ADD_TAX 1095        // check box "Add Tax %:"
#define IDC_TIPS_TAX_PERCENT 1070    // the tax percentage

#define TIPS_TOTAL_CHARS 15          // the longest total text shown

INT_PTR TipsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// Stands in front of the three edit boxes' own procedure: lets only digits, the point and
// backspace be typed, and beeps at any other typed character.
LRESULT DigitsOnlyEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);

// Registers templates 172, 216 and 217 in `module`.
void RegisterTipsPageLayouts(HINSTANCE module);
