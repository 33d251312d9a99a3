// The weather cache and updatime_wth.ini: weather.ttr created empty, partial files, the
// whole-file replacement and its failure, day text bounds, the stamp and the city indexes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "online/weather_cache.h"
#include "platform/system/tests/temp_root.h"

namespace {

namespace fs = std::filesystem;

const std::string kProgram = "Program Files/Tarvo/Wendaro/";

class WeatherCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(root.Host(kProgram)); }
  std::string Cache() const { return root.Get(kProgram + "weather.ttr"); }
  TempDeviceRoot root;
};

void Fill(WeatherCache* image, WCHAR unit) {
  WCHAR* all = &image->cities[0].days[0][0];
  for (size_t i = 0; i < sizeof *image / sizeof(WCHAR); ++i) all[i] = unit;
}

TEST_F(WeatherCacheTest, TheFirstReadCreatesAnEmptyFileAndLeavesTheImage) {
  static WeatherCache image;
  Fill(&image, u'x');
  ReadWeatherCache(&image);
  EXPECT_TRUE(root.Exists(kProgram + "weather.ttr"));
  EXPECT_EQ(Cache().size(), 0u);
  EXPECT_EQ(image.cities[34].days[4][79], u'x');
  static WeatherCache empty{};
  ReadWeatherCache(&empty);
  WCHAR text[DAY_TEXT_UNITS];
  CopyDayText(&empty, 7, 0, text);
  EXPECT_EQ(std::u16string(text), u"") << "every day text reads as empty";
}

TEST_F(WeatherCacheTest, AShortFileReplacesOnlyTheRecordsItHolds) {
  static WeatherCache image;
  Fill(&image, u'o');
  std::string file(1600, '\0');
  for (size_t i = 0; i < file.size(); i += 2) file[i] = 'n';
  root.Put(kProgram + "weather.ttr", file);
  ReadWeatherCache(&image);
  EXPECT_EQ(image.cities[0].days[0][0], u'n');
  EXPECT_EQ(image.cities[1].days[4][79], u'n');
  EXPECT_EQ(image.cities[2].days[0][0], u'o');
  EXPECT_EQ(image.cities[34].days[4][79], u'o');
}

TEST_F(WeatherCacheTest, AWriteReplacesTheWholeFileAndReadsBackByteForByte) {
  root.Put(kProgram + "weather.ttr", std::string(40000, 'z'));  // longer than the layout
  static WeatherCache image{};
  for (int r = 0; r < CITY_RECORDS; ++r)
    for (int d = 0; d < FORECAST_DAYS; ++d) image.cities[r].days[d][0] = WCHAR(u'A' + (r + d) % 26);
  ASSERT_TRUE(WriteWeatherCache(&image));
  const std::string bytes = Cache();
  ASSERT_EQ(bytes.size(), size_t(WEATHER_CACHE_BYTES)) << "the 28000-byte layout, nothing of the old file after it";
  EXPECT_EQ(bytes.substr(7 * 800 + 2 * 160, 2), std::string("J\0", 2)) << "record 7, day 2 at byte 6000";
  EXPECT_FALSE(root.Exists(kProgram + "weather.ttr.new"));
  static WeatherCache back;
  ReadWeatherCache(&back);
  EXPECT_EQ(std::memcmp(&back, &image, sizeof image), 0);
}

TEST_F(WeatherCacheTest, AFailedWriteLeavesTheOldFile) {
  const std::string old(WEATHER_CACHE_BYTES, 'o');
  root.Put(kProgram + "weather.ttr", old);
  fs::create_directories(root.Host(kProgram + "weather.ttr.new"));  // the scratch file cannot be made
  static WeatherCache image{};
  EXPECT_FALSE(WriteWeatherCache(&image));
  EXPECT_EQ(Cache(), old);
}

TEST_F(WeatherCacheTest, DayTextsStopAtTheirTerminatorOrAfter79Characters) {
  static WeatherCache image;
  Fill(&image, u'y');  // no terminator anywhere
  WCHAR text[DAY_TEXT_UNITS];
  CopyDayText(&image, 33, 4, text);
  EXPECT_EQ(std::u16string(text), std::u16string(79, u'y'));
  image.cities[3].days[1][79] = 0;  // 79 characters and the terminator fill the slot
  CopyDayText(&image, 3, 1, text);
  EXPECT_EQ(std::u16string(text).size(), 79u);
  CopyDayText(&image, 35, 0, text);
  EXPECT_EQ(std::u16string(text), u"") << "no such record";
}

TEST(UpdateStamp, NamesTheDayAndGivesMonthAndDayInTwoDigits) {
  struct Case { WORD dayOfWeek, month, day; const char16_t* stamp; } cases[] = {
      {3, 12, 31, u"Wednesday 12/31"}, {0, 4, 5, u"Sunday 04/05"}, {4, 4, 5, u"Thursday 04/05"},
      {6, 1, 1, u"Saturday 01/01"},    {7, 4, 5, u" 04/05"},
  };
  for (const Case& c : cases) {
    SYSTEMTIME t{2007, c.month, c.dayOfWeek, c.day, 10, 0, 0, 0};
    WCHAR stamp[UPDATE_STAMP_UNITS];
    FormatUpdateStamp(&t, stamp);
    EXPECT_EQ(std::u16string(stamp), c.stamp);
  }
}

TEST_F(WeatherCacheTest, StampsAndCityIndexesGoThroughUpdatimeWth) {
  WCHAR stamp[STAMP_TEXT_UNITS];
  ReadUpdateStamp(STAMP_SECTION_WEATHER, STAMP_KEY_WEATHER, stamp);
  EXPECT_EQ(std::u16string(stamp), u"") << "no stamp yet";
  WriteUpdateStamp(STAMP_SECTION_WEATHER, STAMP_KEY_WEATHER, u"Thursday 04/05");
  WriteCityIndex(INDEX_SECTION_A, INDEX_KEY_A, 7);
  EXPECT_EQ(root.Get(kProgram + "updatime_wth.ini"), "[updatetime]\ntime=Thursday 04/05\n[ComboxOne]\nIndexA=7\n");
  ReadUpdateStamp(STAMP_SECTION_WEATHER, STAMP_KEY_WEATHER, stamp);
  EXPECT_EQ(std::u16string(stamp), u"Thursday 04/05");
  EXPECT_EQ(ReadCityIndex(INDEX_SECTION_A, INDEX_KEY_A), 7) << "Chicago";

  struct Case { const char* value; int index; } cases[] = {
      {"7", 7}, {"33", 33}, {"07x", 7}, {"34", 0}, {"99999999999", 0}, {"abc", 0}, {"", 0}, {"-3", 0},
  };
  for (const Case& c : cases) {
    root.Put(kProgram + "updatime_wth.ini", std::string("[ComboxTwo]\nIndexB=") + c.value + "\n");
    EXPECT_EQ(ReadCityIndex(INDEX_SECTION_B, INDEX_KEY_B), c.index) << c.value;
  }
  EXPECT_EQ(ReadCityIndex(INDEX_SECTION_A, INDEX_KEY_A), 0) << "a missing key";
}

}  // namespace
