// The weather cache (weather.ttr) and the update dates and chosen cities of
// updatime_wth.ini: the cache's layout, its two transfers, and the date stamp text.
#pragma once

#include <bit>

#include "platform/base/types.h"

#define WEATHER_CACHE_PATH u"\\Program Files\\Tarvo\\Wendaro\\weather.ttr"
#define UPDATE_TIMES_PATH u"\\Program Files\\Tarvo\\Wendaro\\updatime_wth.ini"

#define CITY_RECORDS 35        // records in the cache; 0-33 are the city table's, 34 is never filled
#define FORECAST_DAYS 5        // day slots per record
#define DAY_TEXT_UNITS 80      // a day text's slot: 79 characters and the terminating 0
#define DAY_TEXT_CHARS (DAY_TEXT_UNITS - 1)
#define WEATHER_CACHE_BYTES 28000

// One city's record: five day texts in day order, each ended by a 0 code unit; the code
// units after the terminator are undefined.
struct CityForecast {
  WCHAR days[FORECAST_DAYS][DAY_TEXT_UNITS];
};

// The whole cache, byte for byte as weather.ttr holds it (UTF-16 little-endian).
struct WeatherCache {
  CityForecast cities[CITY_RECORDS];
};
static_assert(sizeof(CityForecast) == 800 && sizeof(WeatherCache) == WEATHER_CACHE_BYTES,
              "the cache layout is fixed by the file format");
static_assert(std::endian::native == std::endian::little, "the cache's texts are little-endian on the disk");

// Copies the day text of record `record`, slot `day` into `text` (DAY_TEXT_UNITS), stopping
// at its terminator or after 79 characters, whatever the image holds.
void CopyDayText(const WeatherCache* image, int record, int day, WCHAR* text);

// Reads up to 28000 bytes of weather.ttr into `image` (creating an empty file when there
// is none); bytes beyond what the file held keep their values. One unit with the write.
void ReadWeatherCache(WeatherCache* image);

// Puts the 28000 bytes of `image` in place of weather.ttr, whole: a crash or a full disk
// leaves the old file. False when the file could not be replaced. One unit with reads.
bool WriteWeatherCache(const WeatherCache* image);

// ---- updatime_wth.ini ------------------------------------------------------------------------
#define STAMP_SECTION_WEATHER "updatetime"
#define STAMP_KEY_WEATHER "time"
#define STAMP_SECTION_RATES "Moneyupdate"
#define STAMP_KEY_RATES "uptime"
#define INDEX_SECTION_A "ComboxOne"
#define INDEX_KEY_A "IndexA"
#define INDEX_SECTION_B "ComboxTwo"
#define INDEX_KEY_B "IndexB"

#define UPDATE_STAMP_UNITS 16  // "Wednesday 12/31" and its terminator
#define STAMP_TEXT_UNITS 151   // a stamp as read back: any value of a profile line

// The UpdateStamp of a local date: day name, month and day, "Thursday 04/05". A day of
// the week outside 0-6 gives no day name. `stamp` holds UPDATE_STAMP_UNITS.
void FormatUpdateStamp(const SYSTEMTIME* local, WCHAR* stamp);

// The stamp stored under `section` / `key`, or an empty text when none can be read.
// `stamp` holds STAMP_TEXT_UNITS.
void ReadUpdateStamp(const char* section, const char* key, WCHAR* stamp);
void WriteUpdateStamp(const char* section, const char* key, const WCHAR* stamp);

// A chosen city's index: the leading digits of the stored value; 0 (the first city) when
// the value is missing, has no digits or lies outside 0-33.
int ReadCityIndex(const char* section, const char* key);
void WriteCityIndex(const char* section, const char* key, int index);
