// Weather retrieval: every city of the city table fetched in turn from the weather
// service and reduced into a cache image, with progress, cancel and the early stop on a
// failed load. Runs on the weather worker's thread.
#pragma once

#include <atomic>

#include "online/forecast_walk.h"
#include "online/service_settings.h"
#include "platform/window/window.h"

#define FORECAST_URL_UNITS 300  // a request's URL and its terminator

// Sent to the Weather page after each city: wParam is the new progress percentage.
#define WM_WEATHER_PROGRESS (WM_APP + 0x101)

extern std::atomic<bool> weatherCancel;    // stop before the next city: Cancel, a failed load, quitting
extern std::atomic<int> weatherProgress;   // the last percentage shown, 0-100; kept after the update
extern std::atomic<bool> weatherQuitting;  // the program is quitting: the retrieval shows nothing more

// The request for `city`: the service's "/xml" endpoint with the city's location id, the
// account and the fixed query values, every value percent-encoded. False when it does not
// fit `url` (FORECAST_URL_UNITS).
bool BuildForecastUrl(const WeatherSettings* settings, int city, WCHAR* url);

// Reads the weather settings and tries them on a request: SETTINGS_READY, or
// SETTINGS_MISSING with `problem` (SETTINGS_PROBLEM_UNITS) saying what to set where.
int CheckWeatherSettings(WCHAR* problem);

// Fetches every city into `image`, reporting progress to `page`. 1 when it ran (all 34
// cities, or stopped by weatherCancel, or by a failed load, which shows the time-out
// message and sets weatherCancel); 0 when the component library, a document object or
// the settings were not available.
int FetchForecasts(WeatherCache* image, HWND page);
