// The Conversion page: how many of one unit make one of another, for seven kinds of
// quantity, read from fixed tables.
#pragma once

#include "platform/window/dialog.h"

// Templates by screen shape.
#define IDD_CONVERSION_PORTRAIT 146
#define IDD_CONVERSION_LANDSCAPE 147
#define IDD_CONVERSION_SQUARE 148

// Controls.
#define IDC_CONV_CAPTION 1003   // "Convert:"
#define IDC_CONV_KIND 1024      // the seven kinds, sorted
#define IDC_CONV_FROM 1025      // the kind's units, sorted
#define IDC_CONV_TO 1026
#define IDC_CONV_AMOUNT 1028    // "1"
#define IDC_CONV_VERB 1036      // "is"
#define IDC_CONV_RESULT 1078    // the table's text for one from-unit in to-units

INT_PTR ConversionPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// Registers templates 146, 147 and 148 in `module`.
void RegisterConversionPageLayouts(HINSTANCE module);
