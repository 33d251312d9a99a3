// The weather cache's transfers under one lock, the date stamp, and the stamps and city
// indexes of updatime_wth.ini through the profile store.
#include "online/weather_cache.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "common/profile_store.h"
#include "online/cache_file.h"

namespace {

// Moves a complete cache image between memory and disk, holding the lock only for the transfer, so
// that callers work on their own copy without it. Stamps and city indexes go outside that lock, as
// narrow profile strings that are widened or parsed again on reading. What comes back is bounded
// or checked here before it serves as an array index.
#define CITY_COUNT 34  // records that belong to a city of the city table

std::mutex cacheLock;  // one transfer of weather.ttr at a time, whichever thread asks

const char* const dayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

}  // namespace

void CopyDayText(const WeatherCache* image, int record, int day, WCHAR* text) {
  text[0] = 0;
  if (record < 0 || record >= CITY_RECORDS || day < 0 || day >= FORECAST_DAYS) return;
  const WCHAR* slot = image->cities[record].days[day];
  int n = 0;
  // A slot without a terminator yields 79 characters, and the closing 0 still fits as unit 79 of
  // the caller's 80.
  for (; n < DAY_TEXT_CHARS && slot[n]; ++n) text[n] = slot[n];
  text[n] = 0;
}

void ReadWeatherCache(WeatherCache* image) {
  std::lock_guard<std::mutex> hold(cacheLock);
  ReadCacheFile(WEATHER_CACHE_PATH, 0, image, WEATHER_CACHE_BYTES);
}

bool WriteWeatherCache(const WeatherCache* image) {
  std::lock_guard<std::mutex> hold(cacheLock);
  return ReplaceCacheFile(WEATHER_CACHE_PATH, image, WEATHER_CACHE_BYTES);
}

void FormatUpdateStamp(const SYSTEMTIME* local, WCHAR* stamp) {
  char text[32];
  const char* day = local->wDayOfWeek < 7 ? dayNames[local->wDayOfWeek] : "";
  std::snprintf(text, sizeof text, "%s %.2u/%.2u", day, unsigned(local->wMonth), unsigned(local->wDay));
  // "Wednesday 12/31" already fills 15 characters; the cut matters only for longer text, such as
  // that of a five-digit month.
  text[UPDATE_STAMP_UNITS - 1] = '\0';
  WideFromNarrow(text, stamp);
}

void ReadUpdateStamp(const char* section, const char* key, WCHAR* stamp) {
  char value[lineLimit + 1] = "";
  ReadProfileString(UPDATE_TIMES_PATH, section, key, value);
  WideFromNarrow(value, stamp);
}

void WriteUpdateStamp(const char* section, const char* key, const WCHAR* stamp) {
  char value[UPDATE_STAMP_UNITS];
  WCHAR bounded[UPDATE_STAMP_UNITS] = {};
  // A stamp read back can be 150 characters long; the zero-filled buffer takes 15 and stays
  // terminated.
  for (int i = 0; i < UPDATE_STAMP_UNITS - 1 && stamp[i]; ++i) bounded[i] = stamp[i];
  NarrowFromWide(bounded, value);
  WriteProfileString(UPDATE_TIMES_PATH, section, key, value);
}

int ReadCityIndex(const char* section, const char* key) {
  char value[lineLimit + 1] = "";
  if (ReadProfileString(UPDATE_TIMES_PATH, section, key, value) != PROFILE_DONE) return 0;
  int index = 0;
  for (const char* p = value; *p >= '0' && *p <= '9'; ++p) {
    index = index * 10 + (*p - '0');
    // Checking after each digit also prevents overflow: "33" gives 33, "34" gives 0, "7x" gives 7.
    if (index >= CITY_COUNT) return 0;
  }
  return index;
}

void WriteCityIndex(const char* section, const char* key, int index) {
  char value[16];
  std::snprintf(value, sizeof value, "%d", index);
  WriteProfileString(UPDATE_TIMES_PATH, section, key, value);
}
