// Fixture documents in the two services' formats, the settings that point the program
// at a loopback server, and the answers such a server gives: a forecast document per
// location id, an RSS feed per base currency.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "online/forecast_walk.h"
#include "platform/xml/tests/loopback_server.h"

namespace fixtures {

// One forecast day as the service writes it: the values the reduction reads stand at
// attribute positions 9 (sky), 7 (low) and 6 (high).
struct Day {
  std::string sky, low, high;
};

inline std::string ForecastElement(const Day& d, int n) {
  char date[32];
  std::snprintf(date, sizeof date, "2007-04-%02d", 5 + n);
  return "<forecast date=\"" + std::string(date) + "\" weekday=\"" + std::to_string(n) +
         "\" humidity=\"60\" wind=\"NW 12\" precipitation=\"10\" uv=\"3\" high=\"" + d.high + "\" low=\"" + d.low +
         "\" pressure=\"1013\" sky=\"" + d.sky + "\"/>";
}

// The document for one location: report, location, one forecast element per day.
inline std::string ForecastDocument(const std::string& city, const std::vector<Day>& days) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report>\n  <location city=\"" + city + "\">\n";
  for (size_t i = 0; i < days.size(); ++i) text += "    " + ForecastElement(days[i], int(i)) + "\n";
  return text + "  </location>\n</report>\n";
}

// The days a city's document holds in the fixtures: made from its index, so that every
// city and day reads differently.
inline Day DayOf(int city, int day) {
  static const char* const skies[] = {"Sunny", "Partly Cloudy", "Rain", "Showers", "Cloudy", "Snow", "Fog"};
  const int low = (city * 3 + day) % 15;
  return Day{skies[(city + day) % 7], std::to_string(low), std::to_string(low + 8)};
}
inline std::vector<Day> DaysOf(int city, int count = 5) {
  std::vector<Day> days;
  for (int d = 0; d < count; ++d) days.push_back(DayOf(city, d));
  return days;
}

// The text the page shows for one fixture day.
inline std::u16string DayText(int city, int day) {
  const Day d = DayOf(city, day);
  const std::string text = "Sky: " + d.sky + "\nLTemp: " + d.low + (day == 1 ? "C  HTemp:" : "C  HTemp: ") + d.high + "C";
  return std::u16string(text.begin(), text.end());
}

// The city index of a location id, or -1.
inline int CityOfId(const std::string& id) {
  for (int c = 0; c < CITY_COUNT; ++c) {
    const std::u16string own = CityTable[c].locationId;
    if (std::string(own.begin(), own.end()) == id) return c;
  }
  return -1;
}

// An RSS channel: `others` children before the items, then one item per title.
inline std::string RateFeed(int others, const std::vector<std::string>& titles) {
  static const char* const heads[] = {"<title>Rates</title>", "<link>http://rates.invalid/</link>",
                                      "<description>Exchange rates</description>", "<language>en</language>",
                                      "<pubDate>Thu, 05 Apr 2007 14:00:00 GMT</pubDate>",
                                      "<lastBuildDate>Thu, 05 Apr 2007 14:00:00 GMT</lastBuildDate>", "<ttl>60</ttl>"};
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel>";
  for (int i = 0; i < others; ++i) text += heads[i % 7];
  for (const std::string& t : titles) text += "<item><title>" + t + "</title><link>http://rates.invalid/</link></item>";
  return text + "</channel></rss>";
}

// The 30 rate lines of one base currency's fixture feed.
inline std::vector<std::string> RateTitles(const std::string& base, int count = 30) {
  std::vector<std::string> titles;
  for (int i = 0; i < count; ++i)
    titles.push_back("1 " + base + " = " + std::to_string(100 + i) + "." + std::to_string(i % 10) + " C" +
                     std::to_string(i));
  return titles;
}

inline const char* const kCodes[5] = {"USD", "EUR", "CNY", "JPY", "INR"};

// Answers both services: "/xml?id=N" with the city's five fixture days, "/RSS/XXX.xml"
// with the base currency's 30 lines; anything else 404.
inline void AnswerBothServices(const httplib::Request& request, httplib::Response& response) {
  if (request.path == "/xml") {
    const int city = CityOfId(request.get_param_value("id"));
    if (city < 0) {
      response.status = 404;
      return;
    }
    const std::u16string name = CityTable[city].name;
    response.set_content(ForecastDocument(std::string(name.begin(), name.end()), DaysOf(city)), "text/xml");
    return;
  }
  for (const char* code : kCodes)
    if (request.path == std::string("/RSS/") + code + ".xml") {
      response.set_content(RateFeed(7, RateTitles(code)), "text/xml");
      return;
    }
  response.status = 404;
}

// Writes services.ini into a device root's program directory, pointing both services at `host`.
inline void WriteServices(const std::string& root, const std::string& weatherHost, const std::string& client,
                          const std::string& rateHost) {
  const std::string dir = root + "/Program Files/Tarvo/Wendaro";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/services.ini", std::ios::binary)
      << "[Services]\nWeatherServiceHost=" << weatherHost << "\nWeatherClientName=" << client
      << "\nRateServiceHost=" << rateHost << "\n";
}

// The query the program sends for `city` with the fixture account.
inline std::string ForecastTarget(int city, const std::string& client = "tarvo", const std::string& password = "s3cretPw") {
  const std::u16string id = CityTable[city].locationId;
  return "/xml?id=" + std::string(id.begin(), id.end()) + "&client=" + client + "&client_password=" + password +
         "&product=expanded_forecast&metric=true&language=english";
}

}  // namespace fixtures
