// FetchForecasts: one document per city, loaded from the weather service and reduced.
#include "online/weather_fetch.h"

#include "common/profile_store.h"
#include "platform/controls/controls.h"
#include "platform/system/secrets.h"

// Takes the city table in order, turning each entry into a URL, a loaded document and then a
// record of the caller's image. The page steers the loop through these atomics, and cancelling
// takes effect between cities, not during a load. CheckWeatherSettings tries the settings before
// an update starts; FetchForecasts reads them again for its own use.
std::atomic<bool> weatherCancel{false};
std::atomic<int> weatherProgress{0};
std::atomic<bool> weatherQuitting{false};

namespace {

const WCHAR kTimeOut[] = u"Time out! Update failed. Please make sure your device is connecting to the website!";

// Loads city `currentCity` into `document`; false when the load did not succeed.
bool LoadCity(HXML document, const WeatherSettings* settings) {
  WCHAR url[FORECAST_URL_UNITS];
  BOOL loaded = FALSE;
  // A URL that cannot be built leaves loaded FALSE, so the caller treats it as a failed load.
  if (BuildForecastUrl(settings, currentCity, url)) XmlLoadUrl(document, url, &loaded);
  SecureZeroMemory(url, sizeof url);  // it carries the password
  return loaded;
}

}  // namespace

bool BuildForecastUrl(const WeatherSettings* settings, int city, WCHAR* url) {
  if (city < 0 || city >= CITY_COUNT) return false;
  char id[LOCATION_ID_UNITS];
  NarrowFromWide(CityTable[city].locationId, id);
  // ServiceBase starts the text that the others extend; the chain stops at the first piece that
  // fails, so url is usable only on true.
  return ServiceBase(settings->host, url, FORECAST_URL_UNITS) && AppendText(u"/xml?id=", url, FORECAST_URL_UNITS) &&
         AppendQueryValue(id, url, FORECAST_URL_UNITS) && AppendText(u"&client=", url, FORECAST_URL_UNITS) &&
         AppendQueryValue(settings->client, url, FORECAST_URL_UNITS) &&
         AppendText(u"&client_password=", url, FORECAST_URL_UNITS) &&
         AppendQueryValue(settings->password, url, FORECAST_URL_UNITS) &&
         AppendText(u"&product=expanded_forecast&metric=true&language=english", url, FORECAST_URL_UNITS);
}

int CheckWeatherSettings(WCHAR* problem) {
  WeatherSettings settings;
  int result = ReadWeatherSettings(&settings, problem);
  WCHAR url[FORECAST_URL_UNITS];
  if (result == SETTINGS_READY && !BuildForecastUrl(&settings, 0, url)) {
    // AppendText adds to existing text, so the buffer must be an empty string first.
    problem[0] = 0;
    AppendText(u"WeatherServiceHost and WeatherClientName in section [Services] of "
               u"\\Program Files\\Tarvo\\Wendaro\\services.ini make a request longer than 300 characters.",
               problem, SETTINGS_PROBLEM_UNITS);
    result = SETTINGS_MISSING;
  }
  SecureZeroMemory(url, sizeof url);
  ForgetWeatherSettings(&settings);
  return result;
}

int FetchForecasts(WeatherCache* image, HWND page) {
  // CoUninitialize must balance only a successful call, hence the early return.
  if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return 0;
  WeatherSettings settings;
  WCHAR problem[SETTINGS_PROBLEM_UNITS];
  int result = ReadWeatherSettings(&settings, problem) == SETTINGS_READY ? 1 : 0;
  // LoadCity takes its city from this shared counter, not from a parameter. Without ready settings
  // the loop is skipped, but the cleanup below still runs.
  for (currentCity = 0; result && currentCity < CITY_COUNT; ++currentCity) {
    if (weatherCancel) break;
    HXML document = nullptr;
    if (FAILED(XmlCreateDocument(&document))) {
      result = 0;
      break;
    }
    // Loading has to be synchronous, or the reduction could start on an unfinished document.
    XmlSetAsync(document, FALSE);  // the reader has no safety options to turn off
    if (!LoadCity(document, &settings)) {
      XmlRelease(document);
      if (!weatherQuitting) MessageBox(page, kTimeOut, u"Promt", MB_YESNO | MB_ICONINFORMATION);
      weatherCancel = true;
      break;
    }
    ReduceForecastDocument(document, image, currentCity);
    // Integer division: the first city gives 100 / 34 = 2, the 17th 50 and the last 100.
    weatherProgress = (currentCity + 1) * 100 / CITY_COUNT;
    // SendMessage returns only when the page has handled it, so the page's thread must keep
    // answering sent messages.
    if (page) SendMessage(page, WM_WEATHER_PROGRESS, WPARAM(weatherProgress.load()), 0);
    XmlRelease(document);
  }
  ForgetWeatherSettings(&settings);
  CoUninitialize();
  return result;
}
