// ForecastDialogProc: one city's five forecast days under the update stamp, for the
// city of the stored index of its box (A or B).
#include "online/weather_page.h"
#include "online/weather_state.h"
#include "platform/shell/shell.h"
#include "shell/screen_layout.h"

// Entry 0 serves box A and entry 1 box B. The dialog keeps a pointer to its entry, so the table
// has to outlive it.
const ForecastDialog forecastDialogs[2] = {
    {IDD_FORECAST_A_PORTRAIT, IDD_FORECAST_A_LANDSCAPE, IDD_FORECAST_A_SQUARE, INDEX_SECTION_A, INDEX_KEY_A},
    {IDD_FORECAST_B_PORTRAIT, IDD_FORECAST_B_LANDSCAPE, IDD_FORECAST_B_SQUARE, INDEX_SECTION_B, INDEX_KEY_B},
};

namespace {

// Indexed by day, so the order here decides which control shows which day.
const int dayTexts[FORECAST_DAYS] = {IDC_DAY1_TEXT, IDC_DAY2_TEXT, IDC_DAY3_TEXT, IDC_DAY4_TEXT, IDC_DAY5_TEXT};

// Null until Create has stored the pointer; the WM_SIZE case relies on that.
const ForecastDialog* DialogOf(HWND dialog) {
  return reinterpret_cast<const ForecastDialog*>(GetWindowLong(dialog, DWL_USER));
}

void Create(HWND dialog, const ForecastDialog* which) {
  // Stored before SHInitDialog, whose full-screen flag can resize the dialog and bring a WM_SIZE
  // that needs the entry.
  SetWindowLong(dialog, DWL_USER, LONG_PTR(which));
  SHINITDLGINFO info{SHIDIM_FLAGS, dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
  SHInitDialog(&info);
  WCHAR stamp[STAMP_TEXT_UNITS];
  ReadUpdateStamp(STAMP_SECTION_WEATHER, STAMP_KEY_WEATHER, stamp);
  SetDlgItemText(dialog, IDC_DAY1_LABEL, stamp);
  // The cache is read afresh each time the dialog opens, so it shows the latest stored update.
  ReadWeatherCache(&pageImage);
  const int city = ReadCityIndex(which->section, which->key);
  for (int day = 0; day < FORECAST_DAYS; ++day) {
    WCHAR text[DAY_TEXT_UNITS];
    CopyDayText(&pageImage, city, day, text);
    SetDlgItemText(dialog, dayTexts[day], text);
  }
}

}  // namespace

INT_PTR ForecastDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: Create(dialog, reinterpret_cast<const ForecastDialog*>(lParam)); return TRUE;
    case WM_SIZE:
      // A size message that arrives before Create has no entry to choose templates from and is
      // passed over.
      if (const ForecastDialog* which = DialogOf(dialog))
        ApplyDialogLayout(GetModuleHandle(nullptr), dialog,
                          TemplateForLayout(which->portrait, which->landscape, which->square));
      return FALSE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) EndDialog(dialog, 1);
      return TRUE;
    case WM_CLOSE: PostQuitMessage(0); return TRUE;
  }
  return FALSE;
}
