// Weather: the public forecast source's daily forecast (JSON) turned into the weather
// service's document, one forecast element a day whose attributes the program reads by
// position (6 high, 7 low, 9 sky).
#pragma once

#include <string>
#include <string_view>

#include "feeds/cities.h"

namespace feeds {

inline constexpr int kMinForecastDays = 5;  // the program shows five days
inline constexpr int kForecastDays = 7;     // asked of the source

// The source's path and query for one city's daily forecast.
std::string ForecastQuery(const City& city);

// A short English sky description for a WMO weather code ("Sunny", "Rain" ...).
const char* SkyDescription(int weatherCode);

// Turns the source's answer for `city` into the service's document. False, with a reason
// in `error`, when the answer is not a daily forecast of at least five days.
bool ForecastDocument(const City& city, std::string_view json, std::string* xml, std::string* error);

}  // namespace feeds
