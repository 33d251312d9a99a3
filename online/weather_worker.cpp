// WeatherUpdateWorker: the update on its own thread. It fetches into an image of its
// own, and only a complete, uncancelled run reaches weather.ttr, the stamp and the page.
#include "common/profile_store.h"
#include "online/weather_fetch.h"
#include "online/weather_page.h"
#include "online/weather_state.h"
#include "platform/controls/controls.h"
#include "platform/system/clock.h"

namespace {

WeatherCache workingImage;  // the worker's own image; only one worker runs at a time

// Stores the run and shows it: the cache, the stamp on the page and in updatime_wth.ini,
// both first days, then the success message, which the user dismisses.
void FinishUpdate(HWND page) {
  if (!WriteWeatherCache(&workingImage)) {
    if (!weatherQuitting) MessageBox(page, u"Writing file failed", u"Prompt", MB_OK | MB_ICONWARNING);
    return;
  }
  SYSTEMTIME local;
  GetLocalTime(&local);
  WCHAR stamp[UPDATE_STAMP_UNITS];
  FormatUpdateStamp(&local, stamp);
  SendMessage(page, WM_WEATHER_SHOW_STAMP, 0, LPARAM(stamp));
  SendMessage(page, WM_WEATHER_SHOW_TEXTS, 0, LPARAM(&workingImage));
  WriteUpdateStamp(STAMP_SECTION_WEATHER, STAMP_KEY_WEATHER, stamp);
  if (!weatherQuitting)
    MessageBox(page, u"Weather data update successfully", u"Prompt", MB_OK | MB_SETFOREGROUND);
}

}  // namespace

DWORD WeatherUpdateWorker(void*) {
  HWND page = weatherPage;
  ReadWeatherCache(&workingImage);
  const int ran = FetchForecasts(&workingImage, page);
  updateBusy = false;
  if (weatherCancel || !ran) weatherCancel = false;  // dropped: nothing stored, nothing shown
  else FinishUpdate(page);
  SendMessage(page, WM_WEATHER_IDLE, 0, 0);
  weatherUpdating = false;
  return 0;
}
