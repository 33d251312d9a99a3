// The weather endpoint's document, made from a daily forecast of the public source.
#include "feeds/weather.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "feeds/xml_text.h"

namespace feeds {
namespace {

using nlohmann::json;

struct Sky {
  int code;
  const char* text;
};

// WMO weather interpretation codes, as the source reports them.
const Sky skies[] = {
    {0, "Sunny"},          {1, "Mostly Sunny"},        {2, "Partly Cloudy"},
    {3, "Cloudy"},         {45, "Fog"},                {48, "Freezing Fog"},
    {51, "Light Drizzle"}, {53, "Drizzle"},            {55, "Heavy Drizzle"},
    {56, "Freezing Drizzle"}, {57, "Freezing Drizzle"}, {61, "Light Rain"},
    {63, "Rain"},          {65, "Heavy Rain"},         {66, "Freezing Rain"},
    {67, "Freezing Rain"}, {71, "Light Snow"},         {73, "Snow"},
    {75, "Heavy Snow"},    {77, "Snow Grains"},        {80, "Showers"},
    {81, "Showers"},       {82, "Heavy Showers"},      {85, "Snow Showers"},
    {86, "Heavy Snow Showers"}, {95, "Thunderstorms"}, {96, "Thunderstorms"},
    {99, "Thunderstorms"},
};

const char* const weekdays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Day of the week of an ISO date "YYYY-MM-DD" (Sakamoto's rule); "" for a bad date.
const char* Weekday(const std::string& date) {
  int y = 0, m = 0, d = 0;
  if (std::sscanf(date.c_str(), "%4d-%2d-%2d", &y, &m, &d) != 3 || m < 1 || m > 12 || d < 1 || d > 31)
    return "";
  static const int offsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (m < 3) y -= 1;
  return weekdays[(y + y / 4 - y / 100 + y / 400 + offsets[m - 1] + d) % 7];
}

bool IsNumberArray(const json& daily, const char* key, size_t size) {
  if (!daily.contains(key) || !daily[key].is_array() || daily[key].size() != size) return false;
  for (const json& v : daily[key])
    if (!v.is_number()) return false;
  return true;
}

std::string Degrees(double value) {
  char text[16];
  std::snprintf(text, sizeof text, "%.0f", std::round(value) == 0 ? 0.0 : std::round(value));
  return text;
}

// One forecast element. The attribute order is the service's: the program reads the
// high at position 6, the low at 7 and the sky at 9.
std::string ForecastElement(int day, const std::string& date, int code, double high, double low) {
  return "<forecast day_sequence=\"" + std::to_string(day + 1) + "\" day_of_week=\"" + Weekday(date) +
         "\" date=\"" + XmlEscaped(date) + "\" daylight=\"D\" weather_code=\"" + std::to_string(code) +
         "\" units=\"C\" high_temp=\"" + Degrees(high) + "\" low_temp=\"" + Degrees(low) +
         "\" source=\"open-meteo\" sky_desc=\"" + SkyDescription(code) + "\"/>";
}

}  // namespace

std::string ForecastQuery(const City& city) {
  char query[200];
  std::snprintf(query, sizeof query,
                "/v1/forecast?latitude=%.4f&longitude=%.4f"
                "&daily=weather_code,temperature_2m_max,temperature_2m_min&timezone=auto&forecast_days=%d",
                city.latitude, city.longitude, kForecastDays);
  return query;
}

const char* SkyDescription(int weatherCode) {
  for (const Sky& sky : skies)
    if (sky.code == weatherCode) return sky.text;
  return "Unknown";
}

bool ForecastDocument(const City& city, std::string_view text, std::string* xml, std::string* error) {
  const json answer = json::parse(text, nullptr, false);
  if (answer.is_discarded() || !answer.is_object() || !answer.contains("daily") || !answer["daily"].is_object()) {
    *error = "the forecast source's answer is not a daily forecast";
    return false;
  }
  const json& daily = answer["daily"];
  if (!daily.contains("time") || !daily["time"].is_array()) {
    *error = "the daily forecast has no dates";
    return false;
  }
  const size_t days = daily["time"].size();
  if (days < kMinForecastDays || days > 16 || !IsNumberArray(daily, "weather_code", days) ||
      !IsNumberArray(daily, "temperature_2m_max", days) || !IsNumberArray(daily, "temperature_2m_min", days)) {
    *error = "the daily forecast lacks five days of weather codes and temperatures";
    return false;
  }
  std::string body;
  for (size_t day = 0; day < days; ++day) {
    if (!daily["time"][day].is_string()) {
      *error = "a forecast date is not a text";
      return false;
    }
    body += ForecastElement(int(day), daily["time"][day].get<std::string>(), daily["weather_code"][day].get<int>(),
                            daily["temperature_2m_max"][day].get<double>(),
                            daily["temperature_2m_min"][day].get<double>());
  }
  // No text between the elements: the program walks every child node.
  *xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><report type=\"forecast\"><location location=\"") +
         city.locationId + "\" city=\"" + XmlEscaped(city.name) + "\">" + body + "</location></report>";
  return true;
}

}  // namespace feeds
