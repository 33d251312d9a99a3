// The installed city catalogue and chosen cities: their format, and every city's clock over the
// catalogue's year against the host's tz database.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/system/clock.h"
#include "timezones/tz_rules.h"

namespace clk = platform::clock;

namespace {

const int kMaxCities = 131;        // the Clocks page lists at most this many sections
const size_t kMaxNameBytes = 19;   // a city name fits a 20-byte buffer with its NUL
const int64_t kMinute = 60 * 1000;
const int64_t kHour = 60 * kMinute;
// A rule the program applies at 00:00 UTC of a Sunday may switch this long before or after the
// zone really does: hours at the US zones, two days where a Friday or Thursday change is mapped
// to the nearest Sunday (Jerusalem, Cairo).
const int64_t kLongestWindow = 72 * kHour;

struct Section {
  std::string name;
  std::vector<std::pair<std::string, std::string>> entries;  // in file order
  std::string Value(const std::string& key) const {
    for (const auto& e : entries)
      if (e.first == key) return e.second;
    return "";
  }
};

// A minimal reader of the profile syntax that the installed files use: headers, key=value,
// comment lines; carriage returns dropped.
std::vector<Section> ReadSections(const std::string& path) {
  std::vector<Section> sections;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot open " << path;
  std::string line;
  while (std::getline(in, line)) {
    std::string clean;
    for (char c : line)
      if (c != '\r') clean += c;
    if (clean.empty() || clean[0] == '#') continue;
    if (clean[0] == '[') {
      EXPECT_EQ(clean.back(), ']') << path << ": " << clean;
      sections.push_back({clean.substr(1, clean.size() - 2), {}});
      continue;
    }
    const size_t eq = clean.find('=');
    EXPECT_NE(eq, std::string::npos) << path << ": " << clean;
    EXPECT_FALSE(sections.empty()) << path << ": entry before any section: " << clean;
    if (eq == std::string::npos || sections.empty()) continue;
    sections.back().entries.push_back({clean.substr(0, eq), clean.substr(eq + 1)});
  }
  return sections;
}

std::string InstallPath(const char* file) {
  const char* source = std::getenv("WENDARO_SOURCE_DIR");
  EXPECT_NE(source, nullptr) << "run through ctest, or set WENDARO_SOURCE_DIR to the source tree";
  return std::string(source ? source : ".") + "/data/install/" + file;
}

bool IsWellFormedTzi(const std::string& text) {
  if (text.size() != TZI_TEXT_CHARS) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (i % 3 == 2 ? c != ',' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

int64_t Utc(const char* text) {
  int64_t ms = 0;
  EXPECT_TRUE(clk::ParseUtc(text, &ms)) << text;
  return ms;
}

// One sample of a city's clock: the offset of local from UTC, by the rule and by the database.
struct Sample {
  int64_t utcMs;
  int model;  // minutes
  int real;   // minutes
};

// Local time minus UTC in minutes, and whether the weekday matches the date.
int OffsetMinutes(const SYSTEMTIME& local, int64_t utcMs, bool* weekdayMatches) {
  const int64_t localMs = clk::SystemTimeToMs(local);
  SYSTEMTIME check;
  clk::MsToSystemTime(localMs, &check);
  *weekdayMatches = check.wDayOfWeek == local.wDayOfWeek;
  return static_cast<int>((localMs - utcMs) / kMinute);
}

// Every hour of the year at :00 and at :45, so that both directions of the minute roll of
// half- and quarter-hour zones are met.
std::vector<Sample> SampleYear(int year, const std::string& tzi, const std::string& zone,
                               int* badWeekdays) {
  std::vector<Sample> samples;
  clk::SetLocalTimeZone(zone.c_str());
  const int64_t start = Utc((std::to_string(year) + "-01-01T00:00:00Z").c_str());
  const int64_t end = Utc((std::to_string(year + 1) + "-01-01T00:00:00Z").c_str());
  clk::StartVirtual(start);
  *badWeekdays = 0;
  for (int64_t t = start; t < end;) {
    SYSTEMTIME model, real;
    CityLocalTime(&model, tzi.c_str());
    GetLocalTime(&real);
    bool modelDay = false, realDay = false;
    const int modelOffset = OffsetMinutes(model, t, &modelDay);
    const int realOffset = OffsetMinutes(real, t, &realDay);
    if (!modelDay || model.wSecond != real.wSecond || model.wMilliseconds != real.wMilliseconds)
      ++*badWeekdays;
    samples.push_back({t, modelOffset, realOffset});
    const int64_t step = (t / kMinute) % 60 == 0 ? 45 * kMinute : 15 * kMinute;
    clk::Advance(step);
    t += step;
  }
  clk::SetLocalTimeZone("");
  return samples;
}

// Indexes of the samples at which an offset differs from the one before.
template <typename Get>
std::vector<size_t> Changes(const std::vector<Sample>& samples, Get offset) {
  std::vector<size_t> at;
  for (size_t i = 1; i < samples.size(); ++i)
    if (offset(samples[i]) != offset(samples[i - 1])) at.push_back(i);
  return at;
}

// What the catalogue's header says it was made from: "... from tz database 2026f for the rules
// of 2027 ...".
struct CatalogueOrigin {
  std::string database;  // empty when the header does not say
  int year = 0;
};

CatalogueOrigin ReadOrigin(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string header, line;
  while (std::getline(in, line) && !line.empty() && line[0] == '#') header += line.substr(1) + " ";
  CatalogueOrigin origin;
  char database[16] = "";
  const size_t at = header.find("tz database");
  if (at != std::string::npos &&
      std::sscanf(header.c_str() + at, "tz database %15s for the rules of %d", database, &origin.year) == 2)
    origin.database = database;
  return origin;
}

// The version of the host's tz database ("2026f"), from the first line of tzdata.zi.
std::string HostDatabase() {
  std::ifstream in("/usr/share/zoneinfo/tzdata.zi");
  std::string line;
  std::getline(in, line);
  const std::string prefix = "# version ";
  return line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : "";
}

// tz database versions are a year and a letter: "2025b" < "2026a" < "2026f".
bool OlderDatabase(const std::string& a, const std::string& b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

struct CityReport {
  std::string name;
  int hours = 0;                  // hours with at least one disagreeing sample
  int64_t longestWindowMs = 0;    // longest span between a real change and the rule's
  std::string note;
};

}  // namespace

TEST(Catalogue, SectionsAreWellFormed) {
  const std::vector<Section> cities = ReadSections(InstallPath("timezone.ini"));
  ASSERT_GT(cities.size(), 0u);
  EXPECT_LE(static_cast<int>(cities.size()), kMaxCities);
  std::map<std::string, int> seen;
  for (const Section& city : cities) {
    EXPECT_FALSE(city.name.empty());
    EXPECT_LE(city.name.size(), kMaxNameBytes) << city.name;
    for (unsigned char c : city.name) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << city.name;
    EXPECT_EQ(++seen[city.name], 1) << "listed twice: " << city.name;
    ASSERT_FALSE(city.entries.empty()) << city.name;
    EXPECT_EQ(city.entries[0].first, "TZI") << city.name;
    const std::string tzi = city.Value("TZI");
    EXPECT_TRUE(IsWellFormedTzi(tzi)) << city.name << ": " << tzi;
    EXPECT_FALSE(city.Value("zone").empty()) << city.name;
    // The record read back says what the text says: no stray daylight data without a month.
    TimeZoneRule rule;
    ParseTziString(tzi.c_str(), &rule);
    // The clock adds the daylight bias in whole hours only.
    EXPECT_EQ(rule.DaylightBias % 60, 0) << city.name << ": a daylight shift of "
                                         << -rule.DaylightBias << " min cannot be shown";
    if (rule.DaylightDate.wMonth != 0) {
      EXPECT_GE(rule.DaylightDate.wDay, 1) << city.name;
      EXPECT_LE(rule.DaylightDate.wDay, 5) << city.name;
      EXPECT_GE(rule.StandardDate.wDay, 1) << city.name;
      EXPECT_LE(rule.StandardDate.wDay, 5) << city.name;
      EXPECT_LE(rule.StandardDate.wMonth, 12) << city.name;
      EXPECT_NE(rule.DaylightBias, 0) << city.name;
    }
  }
}

TEST(Catalogue, ChosenCitiesCopyTheCatalogue) {
  std::map<std::string, std::string> catalogue;
  for (const Section& city : ReadSections(InstallPath("timezone.ini")))
    catalogue[city.name] = city.Value("TZI");
  const std::vector<Section> chosen = ReadSections(InstallPath("plugin.ini"));
  ASSERT_EQ(chosen.size(), 2u);
  const char* sections[] = {"plugin1", "plugin2"};
  for (int i = 0; i < 2; ++i) {
    const Section& s = chosen[i];
    EXPECT_EQ(s.name, sections[i]);
    ASSERT_EQ(s.entries.size(), 2u) << s.name;
    // The Today item reads a cut TZI line whose rest becomes a line without "=": "name" must
    // come first or its lookup stops there.
    EXPECT_EQ(s.entries[0].first, "name") << s.name;
    EXPECT_EQ(s.entries[1].first, "TZI") << s.name;
    ASSERT_TRUE(catalogue.count(s.Value("name"))) << s.name << ": " << s.Value("name");
    EXPECT_EQ(s.Value("TZI"), catalogue[s.Value("name")]) << s.name;
  }
}

// Every city, every hour of the year: the program's clock agrees with the tz database except
// between a zone's real change and the rule's change at 00:00 UTC of the mapped Sunday.
TEST(Catalogue, AgreesWithTheTimeZoneDatabase) {
  const std::vector<Section> cities = ReadSections(InstallPath("timezone.ini"));
  ASSERT_GT(cities.size(), 0u);
  const CatalogueOrigin origin = ReadOrigin(InstallPath("timezone.ini"));
  ASSERT_FALSE(origin.database.empty()) << "timezone.ini does not say which tz database made it";
  ASSERT_GT(origin.year, 2000);
  const std::string host = HostDatabase();
  if (host.empty() || OlderDatabase(host, origin.database))
    GTEST_SKIP() << "the catalogue holds the rules of " << origin.year << " from tz database "
                 << origin.database << "; this machine has "
                 << (host.empty() ? "no readable tz database" : "the older " + host)
                 << ", whose rules may differ (install a newer tzdata to compare)";
  std::printf("comparing the rules of %d (tz database %s) with this machine's tz database %s\n",
              origin.year, origin.database.c_str(), host.c_str());
  std::vector<CityReport> reports;
  for (const Section& city : cities) {
    const std::string zone = city.Value("zone");
    int badFields = 0;
    const std::vector<Sample> samples = SampleYear(origin.year, city.Value("TZI"), zone, &badFields);
    EXPECT_EQ(badFields, 0) << city.name << ": weekday, seconds or milliseconds wrong";
    CityReport report;
    report.name = city.name;

    // A zone that ends the year on another offset than it began changed its rule during the
    // year; the catalogue holds the new rule, so compare from the zone's last change on.
    const std::vector<size_t> real = Changes(samples, [](const Sample& s) { return s.real; });
    const std::vector<size_t> model = Changes(samples, [](const Sample& s) { return s.model; });
    size_t first = 0;
    if (samples.front().real != samples.back().real) {
      ASSERT_FALSE(real.empty());
      first = real.back();
      report.note = "rule changed during the year";
    }
    // Pair every real change with the rule's nearest change; the samples between are excused.
    std::vector<std::pair<size_t, size_t>> windows;
    for (size_t r : real) {
      if (r < first) continue;
      size_t best = SIZE_MAX;
      for (size_t m : model)
        if (best == SIZE_MAX || (m > r ? m - r : r - m) < (best > r ? best - r : r - best)) best = m;
      if (best == SIZE_MAX) continue;
      const size_t lo = std::min(r, best), hi = std::max(r, best);
      const int64_t span = samples[hi].utcMs - samples[lo].utcMs;
      EXPECT_LE(span, kLongestWindow) << city.name << ": the rule changes "
                                      << span / kHour << " h away from the zone";
      report.longestWindowMs = std::max(report.longestWindowMs, span);
      windows.push_back({lo, hi});
    }

    int64_t lastHour = -1;
    int unexplained = 0;
    for (size_t i = first; i < samples.size(); ++i) {
      const Sample& s = samples[i];
      if (s.model == s.real) continue;
      const int64_t hour = s.utcMs / kHour;
      if (hour != lastHour) ++report.hours;
      lastHour = hour;
      bool excused = false;
      for (const auto& w : windows) excused = excused || (i >= w.first && i < w.second);
      if (!excused && ++unexplained <= 3) {
        SYSTEMTIME when;
        clk::MsToSystemTime(s.utcMs, &when);
        ADD_FAILURE() << city.name << " (" << zone << ") at " << when.wYear << "-" << when.wMonth
                      << "-" << when.wDay << " " << when.wHour << ":" << when.wMinute
                      << " UTC: the rule gives UTC" << (s.model >= 0 ? "+" : "") << s.model
                      << " min, the zone UTC" << (s.real >= 0 ? "+" : "") << s.real << " min";
      }
    }
    EXPECT_EQ(unexplained, 0) << city.name << ": samples off outside the change windows";
    reports.push_back(report);
  }

  std::printf("%-20s %8s %10s  %s\n", "city", "hours off", "window h", "note");
  int total = 0;
  for (const CityReport& r : reports) {
    total += r.hours;
    if (r.hours == 0 && r.note.empty()) continue;
    std::printf("%-20s %8d %10.1f  %s\n", r.name.c_str(), r.hours,
                static_cast<double>(r.longestWindowMs) / kHour, r.note.c_str());
  }
  std::printf("%zu cities, %d hours off in %d; cities not listed agree every hour\n",
              reports.size(), total, origin.year);
}
