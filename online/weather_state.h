// What the Weather page, its forecast dialogs and the weather worker share, and the
// messages by which the worker reaches the page through the window system.
#pragma once

#include <atomic>

#include "online/weather_cache.h"
#include "platform/window/window.h"

extern std::atomic<HWND> weatherPage;     // the page window: owner of the worker's messages
extern WeatherCache pageImage;            // read by the page and the forecast dialogs; interface thread only
extern std::atomic<int> cityIndexA;       // the two chosen cities; written by the interface thread,
extern std::atomic<int> cityIndexB;       // read by the worker when it shows the new texts
extern std::atomic<bool> weatherUpdating; // a weather worker runs (updateBusy also covers a rate update)

// The two forecast dialogs: their templates by screen shape and the key of their city.
struct ForecastDialog {
  int portrait, landscape, square;
  const char* section;
  const char* key;
};
extern const ForecastDialog forecastDialogs[2];  // city A, city B

// From the worker to the page, each handled on the interface thread before SendMessage returns.
#define WM_WEATHER_SHOW_STAMP (WM_APP + 0x102)  // lParam: the new UpdateStamp
#define WM_WEATHER_SHOW_TEXTS (WM_APP + 0x103)  // lParam: the worker's image; shows both first days
#define WM_WEATHER_IDLE (WM_APP + 0x104)        // the update is over: back to the idle controls

// Shows day slot 0 of the chosen cities' records of `image` in the page's two texts.
void ShowFirstDays(HWND page, const WeatherCache* image);
