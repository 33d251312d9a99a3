// The weather service's cities and the reduction of one city's XML document to its five
// day texts: the city table and the walk over the document's nodes.
#pragma once

#include "online/weather_cache.h"
#include "platform/xml/xml.h"

#define CITY_COUNT 34            // cities of the table, index 0-33
#define LOCATION_ID_UNITS 10     // a location id: at most 9 digits and the terminator

// The sky description and the temperatures are read from these attribute positions of a
// forecast element, counted from 0 in its start tag.
#define SKY_ATTRIBUTE 9
#define LOW_ATTRIBUTE 7
#define HIGH_ATTRIBUTE 6

// Bounds that keep a day text within its 79 characters: the labels take 24, each
// temperature keeps at most TEMPERATURE_CHARS, the sky description what is left of 55.
#define DAY_VALUE_CHARS 55
#define TEMPERATURE_CHARS 10

struct CityEntry {
  const WCHAR* name;                     // as both city boxes show it
  WCHAR locationId[LOCATION_ID_UNITS];   // the service's identifier, sent as it stands
};

// In alphabetical order, as the sorted city boxes list them: a city's index is its box
// position and its record in the weather cache.
extern const CityEntry CityTable[CITY_COUNT];

extern int currentCity;   // the city being fetched; names the record the walk fills
extern int dayCounter;    // the walk's day counter, 0-5

// Builds day slot `day`'s text from a forecast's sky description and low and high
// temperatures, each cut as above (never inside a surrogate pair), into `text`
// (DAY_TEXT_UNITS). The second day's label has no blank after "HTemp:".
void BuildDayText(int day, const WCHAR* sky, const WCHAR* low, const WCHAR* high, WCHAR* text);

// Fills day texts of record `currentCity` of the image ReduceForecastDocument was given
// from the `n` nodes of `list`: every childless element is a day, from the first day of
// each list entered, up to five; nodes with children are walked into.
void WalkForecastNodes(HXML list, LONG n);

// Runs the walk over the children of `document`'s root element into record `city` of
// `image`. Day slots the document does not reach keep their texts.
void ReduceForecastDocument(HXML document, WeatherCache* image, int city);
