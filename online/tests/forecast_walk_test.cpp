// The reduction of forecast documents to day texts: the labels, the bounds of a day text,
// how many days a document fills, the day counter of each list walked, and odd documents.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "online/forecast_walk.h"
#include "online/tests/fixtures.h"

namespace {

std::u16string U(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::u16string Built(int day, const std::u16string& sky, const std::u16string& low, const std::u16string& high) {
  WCHAR text[DAY_TEXT_UNITS];
  BuildDayText(day, sky.c_str(), low.c_str(), high.c_str(), text);
  return text;
}

TEST(DayText, CarriesTheSkyAndBothTemperaturesOnTwoLines) {
  EXPECT_EQ(Built(0, u"Sunny", u"12", u"20"), u"Sky: Sunny\nLTemp: 12C  HTemp: 20C");
  EXPECT_EQ(Built(1, u"Rain", u"3", u"7"), u"Sky: Rain\nLTemp: 3C  HTemp:7C") << "the second day has no blank";
  for (int day : {2, 3, 4}) EXPECT_EQ(Built(day, u"Rain", u"3", u"7"), u"Sky: Rain\nLTemp: 3C  HTemp: 7C");
}

TEST(DayText, IsCutToItsSlotTheSkyGivingWayFirst) {
  const std::u16string longSky(70, u's'), longTemperature(30, u'9');
  struct Case { const char* what; std::u16string sky, low, high; size_t skyKept, lowKept, highKept; } cases[] = {
      {"55 characters of values fit", std::u16string(51, u's'), u"12", u"20", 51, 2, 2},
      {"a long sky keeps what the temperatures leave", longSky, u"-12", u"20", 50, 3, 2},
      {"long temperatures keep ten each", longSky, longTemperature, longTemperature, 35, 10, 10},
  };
  for (const Case& c : cases) {
    const std::u16string text = Built(0, c.sky, c.low, c.high);
    EXPECT_LE(text.size(), size_t(DAY_TEXT_CHARS)) << c.what;
    EXPECT_EQ(text, u"Sky: " + c.sky.substr(0, c.skyKept) + u"\nLTemp: " + c.low.substr(0, c.lowKept) + u"C  HTemp: " +
                        c.high.substr(0, c.highKept) + u"C")
        << c.what;
  }
  // A character outside the 16-bit range that would be cut in half is left out whole.
  const std::u16string sky = std::u16string(54, u's') + u"\U0001F327";
  EXPECT_EQ(Built(0, sky, u"", u""), u"Sky: " + std::u16string(54, u's') + u"\nLTemp: C  HTemp: C");
}

class Reduction : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    ASSERT_EQ(XmlCreateDocument(&document), S_OK);
    for (int d = 0; d < FORECAST_DAYS; ++d) Put(5, d, u"old " + U(std::to_string(d)));
  }
  void TearDown() override {
    XmlRelease(document);
    EXPECT_EQ(platform::xml::LiveObjects(), 0);
    CoUninitialize();
  }
  void Reduce(const std::string& text, int city = 5) {
    BOOL loaded = FALSE;
    ASSERT_EQ(XmlLoadText(document, text.data(), text.size(), &loaded), S_OK) << text;
    ReduceForecastDocument(document, &image, city);
  }
  void Put(int city, int day, const std::u16string& text) {
    std::memset(image.cities[city].days[day], 0, sizeof image.cities[city].days[day]);
    std::memcpy(image.cities[city].days[day], text.data(), text.size() * sizeof(WCHAR));
  }
  std::u16string Day(int day, int city = 5) const { return image.cities[city].days[day]; }

  HXML document = nullptr;
  WeatherCache image{};
};

TEST_F(Reduction, ThreeForecastsFillThreeDaysAndTheOthersKeepTheirTexts) {
  Reduce(fixtures::ForecastDocument("Bogota", fixtures::DaysOf(5, 3)));
  for (int d = 0; d < 3; ++d) EXPECT_EQ(Day(d), fixtures::DayText(5, d)) << d;
  EXPECT_EQ(Day(3), u"old 3");
  EXPECT_EQ(Day(4), u"old 4");
  EXPECT_EQ(Day(0, 4), u"") << "other records are not touched";
}

TEST_F(Reduction, SevenForecastsFillFiveDaysFromTheFirstFive) {
  Reduce(fixtures::ForecastDocument("Bogota", fixtures::DaysOf(5, 7)));
  for (int d = 0; d < 5; ++d) EXPECT_EQ(Day(d), fixtures::DayText(5, d)) << d;
}

TEST_F(Reduction, EveryListWalkedCountsItsDaysFromTheFirst) {
  // Two locations: the second one's days start again at the first slot.
  const fixtures::Day a{"Sunny", "1", "2"}, b{"Rain", "3", "4"}, c{"Snow", "5", "6"};
  Reduce("<report><location>" + fixtures::ForecastElement(a, 0) + fixtures::ForecastElement(b, 1) +
         "</location><location>" + fixtures::ForecastElement(c, 0) + "</location></report>");
  EXPECT_EQ(Day(0), u"Sky: Snow\nLTemp: 5C  HTemp: 6C");
  EXPECT_EQ(Day(1), u"Sky: Rain\nLTemp: 3C  HTemp:4C");
  EXPECT_EQ(Day(2), u"old 2");
}

TEST_F(Reduction, OddDocumentsGiveWhatTheyHold) {
  struct Case { const char* what; std::string document; std::u16string first; } cases[] = {
      {"fewer than ten attributes give empty values", "<report><location><forecast a=\"1\"/></location></report>",
       u"Sky: \nLTemp: C  HTemp: C"},
      {"text and comments count no day",
       "<report><location>note<!-- c --><forecast a0='' a1='' a2='' a3='' a4='' a5='' a6='9' a7='1' a8='' a9='Fog'/>"
       "</location></report>",
       u"Sky: Fog\nLTemp: 1C  HTemp: 9C"},
      {"a root without children", "<report/>", u"old 0"},
      {"forecasts straight under the root",
       "<report><f a0='' a1='' a2='' a3='' a4='' a5='' a6='&lt;7' a7='1' a8='' a9='Hail &amp; sleet'/></report>",
       u"Sky: Hail & sleet\nLTemp: 1C  HTemp: <7C"},
  };
  for (const Case& c : cases) {
    Put(5, 0, u"old 0");
    Reduce(c.document);
    EXPECT_EQ(Day(0), c.first) << c.what;
  }
}

TEST_F(Reduction, NeverWritesOutsideTheCityTablesRecords) {
  const WeatherCache before = image;
  Reduce(fixtures::ForecastDocument("x", fixtures::DaysOf(0)), CITY_RECORDS);
  EXPECT_EQ(std::memcmp(&before, &image, sizeof image), 0);
}

}  // namespace
