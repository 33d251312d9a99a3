// The Clothing size page: nine charts of how clothing and shoe sizes correspond between
// the US, Europe, the UK and Japan.
#pragma once

#include "platform/window/dialog.h"

// Templates by screen shape.
#define IDD_CLOTHING_PORTRAIT 149
#define IDD_CLOTHING_LANDSCAPE 150
#define IDD_CLOTHING_SQUARE 151

// Controls.
#define IDC_CLOTHING_KIND 1030          // the nine kinds, sorted
#define IDC_CLOTHING_TITLE 1045
#define IDC_CLOTHING_US_LABEL 1037      // "US"
#define IDC_CLOTHING_EUROPE_LABEL 1038  // "Europe"
#define IDC_CLOTHING_UK_LABEL 1040      // "UK"
#define IDC_CLOTHING_FOURTH_LABEL 1039  // "Japan", or "INTL" for bras
#define IDC_CLOTHING_US 1041            // the four rows of sizes
#define IDC_CLOTHING_EUROPE 1042
#define IDC_CLOTHING_UK 1043
#define IDC_CLOTHING_FOURTH 1044
#define IDC_CLOTHING_NOTE 1048          // "Note: Use as a guildeline only!"
#define IDC_CLOTHING_SQUARE_NOTE 1008   // the same note as the square template numbers it

INT_PTR ClothingSizePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// Registers templates 149, 150 and 151 in `module`.
void RegisterClothingSizePageLayouts(HINSTANCE module);
