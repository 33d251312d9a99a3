// The Weather page: two chosen cities' first forecast day under the date of the last
// update, the five-day forecast dialogs, and the update that fetches all cities on the
// weather worker's thread with progress and cancel.
#pragma once

#include <atomic>

#include "platform/window/dialog.h"

// Templates by screen shape: the page, and the forecast dialogs of city A and city B.
#define IDD_WEATHER_PORTRAIT 174
#define IDD_WEATHER_LANDSCAPE 191
#define IDD_WEATHER_SQUARE 192
#define IDD_FORECAST_A_PORTRAIT 201
#define IDD_FORECAST_A_LANDSCAPE 207
#define IDD_FORECAST_A_SQUARE 208
#define IDD_FORECAST_B_PORTRAIT 202
#define IDD_FORECAST_B_LANDSCAPE 211
#define IDD_FORECAST_B_SQUARE 212

// The page's controls.
#define IDC_CITY_A_LIST 1140       // first city box, sorted
#define IDC_CITY_A_STAMP 1138      // update stamp over city A's forecast
#define IDC_CITY_A_TEXT 1135       // city A's first forecast day
#define IDC_CITY_A_MORE 1131       // "More infor": city A's forecast dialog
#define IDC_CITY_B_LIST 1139
#define IDC_CITY_B_STAMP 1137
#define IDC_CITY_B_TEXT 1136
#define IDC_CITY_B_MORE 1132
#define IDC_UPDATE_LABEL 1179      // "Update Time:"
#define IDC_UPDATE_STAMP 1110      // the update stamp
#define IDC_UPDATE 1014            // "Update"
#define IDC_PROGRESS 1151          // update progress, 0-100
#define IDC_CANCEL 1015            // "Cancel"

// The forecast dialogs' controls: the day labels and the five day texts in day order.
#define IDC_DAY1_LABEL 1145        // shows the update stamp
#define IDC_DAY2_LABEL 1141
#define IDC_DAY3_LABEL 1142
#define IDC_DAY4_LABEL 1143
#define IDC_DAY5_LABEL 1144
#define IDC_DAY1_TEXT 1149
#define IDC_DAY2_TEXT 1150
#define IDC_DAY3_TEXT 1146
#define IDC_DAY4_TEXT 1147
#define IDC_DAY5_TEXT 1148

// An online update (weather or rates) is running; tested and set on the interface thread.
extern std::atomic<bool> updateBusy;

INT_PTR WeatherPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// One procedure for both forecast dialogs; DialogBoxParam's parameter is the dialog's
// ForecastDialog record.
INT_PTR ForecastDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The weather worker's routine: fetches every city, stores them and puts the page back.
DWORD WeatherUpdateWorker(void* unused);

// Registers the page's templates 174, 191, 192 and the forecast dialogs' 201, 207, 208,
// 202, 211, 212 in `module`.
void RegisterWeatherPageLayouts(HINSTANCE module);
