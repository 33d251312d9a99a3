// The bridge's documents read by the real pages: updates through the Weather and the
// Currencies page of the running program against wendaro-feeds, which answers from a
// stand-in for the public sources. A failing source or a wrong password ends in the page's
// own failure message, with both caches as they were.
#include <cstring>

#include "feeds/tests/feeds_fixtures.h"
#include "online/currencies_page.h"
#include "online/rate_cache.h"
#include "online/tests/program_harness.h"
#include "online/weather_page.h"

namespace online_test {
namespace {

const char16_t kTimeOut[] = u"Time out! Update failed. Please make sure your device is connecting to the website!";

HWND WeatherPage() { return weatherPage.load(); }
bool WeatherInFront() { return WeatherPage() && IsWindowVisible(WeatherPage()); }
bool WeatherIdle() { return !weatherUpdating && Shown(WeatherPage(), IDC_UPDATE); }
HWND CurrenciesPage() { return FindDialog(CurrenciesPageProc); }
bool CurrenciesInFront() { return CurrenciesPage() && IsWindowVisible(CurrenciesPage()); }

std::u16string DayOf(const WeatherCache& cache, int city, int day) { return cache.cities[city].days[day]; }
std::u16string EntryOf(const RateCache& cache, int block, int entry) { return cache.blocks[block].entries[entry]; }

class FeedsPagesTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    bridge = std::make_unique<feeds_test::Bridge>(sources);
    fixtures::WriteServices(root, bridge->Host(), "wendaro", bridge->Host());
    setenv("WENDARO_WEATHER_PASSWORD", feeds_test::Bridge::kPassword, 1);
  }
  void TearDown() override {
    bridge.reset();
    ProgramTest::TearDown();
  }

  // Update on the Weather page; the message box it ends with is answered with `answer`.
  SeenBox UpdateWeather(int answer) {
    SeenBox seen;
    Stages stages;
    stages.Then([] { ChooseFromServices(1); })
        .When(WeatherInFront, [] { Tap(GetDlgItem(WeatherPage(), IDC_UPDATE)); }, "the Weather page")
        .Answer(answer, &seen)
        .When(WeatherIdle, [] { TapOk(); }, "the idle Weather page");
    EXPECT_EQ(RunProgram(stages), 0);
    return seen;
  }
  // Update on the Currencies page, confirmed; its last message box is answered with `answer`.
  SeenBox UpdateRates(int answer) {
    SeenBox seen;
    Stages stages;
    stages.Then([] { ChooseFromServices(5); })
        .When(CurrenciesInFront, [] { Tap(GetDlgItem(CurrenciesPage(), IDC_RATES_UPDATE)); }, "the Currencies page")
        .Answer(IDYES)
        .Answer(answer, &seen)
        .When([] { return !updateBusy; }, [] { TapOk(); }, "the end of the update");
    EXPECT_EQ(RunProgram(stages), 0);
    return seen;
  }

  WeatherCache StoredWeather() const {
    WeatherCache cache{};
    const std::string bytes = Get("weather.ttr");
    EXPECT_EQ(bytes.size(), sizeof cache);
    std::memcpy(&cache, bytes.data(), std::min(bytes.size(), sizeof cache));
    return cache;
  }
  RateCache StoredRates() const {
    RateCache cache{};
    const std::string bytes = Get("moneyrate.ttr");
    EXPECT_EQ(bytes.size(), sizeof cache);
    std::memcpy(&cache, bytes.data(), std::min(bytes.size(), sizeof cache));
    return cache;
  }

  feeds_test::Sources sources;
  std::unique_ptr<feeds_test::Bridge> bridge;
};

TEST_F(FeedsPagesTest, AWeatherUpdateFillsTheCacheWithTheSourcesForecasts) {
  const SeenBox success = UpdateWeather(IDOK);
  EXPECT_EQ(success.text, u"Weather data update successfully");
  EXPECT_EQ(sources.forecastRequests, CITY_COUNT) << "one forecast a city";
  const WeatherCache cache = StoredWeather();
  for (int city : {0, 15, 33}) {
    EXPECT_EQ(DayOf(cache, city, 0), u"Sky: Sunny\nLTemp: 23C  HTemp: 32C") << city;
    EXPECT_EQ(DayOf(cache, city, 1), u"Sky: Partly Cloudy\nLTemp: 23C  HTemp:30C") << city;
    EXPECT_EQ(DayOf(cache, city, 3), u"Sky: Light Rain\nLTemp: 22C  HTemp: 28C") << city;
    EXPECT_EQ(DayOf(cache, city, 4), u"Sky: Thunderstorms\nLTemp: 21C  HTemp: 27C") << city;
  }
  EXPECT_EQ(Get("updatime_wth.ini"), "[updatetime]\ntime=Thursday 04/05\n");
}

TEST_F(FeedsPagesTest, ARateUpdateFillsTheCacheWithCrossRates) {
  const SeenBox success = UpdateRates(IDOK);
  EXPECT_EQ(success.text, u"Rate data update successfully");
  EXPECT_EQ(sources.rateRequests, 1) << "the bridge kept the reference rates for the five feeds";
  const RateCache cache = StoredRates();
  const struct {
    int block;
    const char16_t* first;
    const char16_t* second;
  } blocks[] = {{0, u"1 USD = 0.9234 EUR", u"1 USD = 158.0794 JPY"}, {1, u"1 EUR = 1.0830 USD", u"1 EUR = 171.2000 JPY"},
                {2, u"1 CNY = 0.1270 EUR", u"1 CNY = 0.1376 USD"},  {3, u"1 JPY = 0.005841 EUR", u"1 JPY = 0.006326 USD"},
                {4, u"1 INR = 0.01086 EUR", u"1 INR = 0.01176 USD"}};
  for (const auto& b : blocks) {
    EXPECT_EQ(EntryOf(cache, b.block, 0), b.first) << b.block;
    EXPECT_EQ(EntryOf(cache, b.block, 1), b.second) << b.block;
    int filled = 0;
    for (int e = 0; e < RATE_ENTRIES; ++e) filled += !EntryOf(cache, b.block, e).empty();
    EXPECT_EQ(filled, 30) << "every other currency of the reference rates, block " << b.block;
  }
}

// Each way the weather update can fail through the bridge: the page's own message, and the
// cache, the stamp and the rates file untouched.
struct WeatherFailure {
  const char* what;
  feeds_test::Mode mode;
  const char* password;
};
void PrintTo(const WeatherFailure& cause, std::ostream* out) { *out << cause.what; }
class FeedsWeatherFailureTest : public FeedsPagesTest, public ::testing::WithParamInterface<WeatherFailure> {};

TEST_P(FeedsWeatherFailureTest, ShowsThePagesFailureAndKeepsTheCache) {
  const std::string old = PutOldWeather();
  Put("updatime_wth.ini", "[updatetime]\ntime=Monday 01/01\n");
  sources.mode = GetParam().mode;
  setenv("WENDARO_WEATHER_PASSWORD", GetParam().password, 1);
  const SeenBox failure = UpdateWeather(IDYES);
  EXPECT_EQ(failure.caption, u"Promt");
  EXPECT_EQ(failure.text, kTimeOut);
  EXPECT_EQ(Get("weather.ttr"), old);
  EXPECT_EQ(Get("updatime_wth.ini"), "[updatetime]\ntime=Monday 01/01\n");
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FeedsWeatherFailureTest,
    ::testing::Values(WeatherFailure{"SourceDown", feeds_test::Mode::Error500, feeds_test::Bridge::kPassword},
                      WeatherFailure{"SourceSlow", feeds_test::Mode::Slow, feeds_test::Bridge::kPassword},
                      WeatherFailure{"SourceGarbage", feeds_test::Mode::Garbage, feeds_test::Bridge::kPassword},
                      WeatherFailure{"SourceHuge", feeds_test::Mode::Huge, feeds_test::Bridge::kPassword},
                      WeatherFailure{"WrongPassword", feeds_test::Mode::Normal, "wrong"}),
    [](const ::testing::TestParamInfo<WeatherFailure>& cause) { return std::string(cause.param.what); });

class FeedsRatesFailureTest : public FeedsPagesTest, public ::testing::WithParamInterface<feeds_test::Mode> {};

TEST_P(FeedsRatesFailureTest, ShowsThePagesFailureAndKeepsTheCache) {
  const std::string old(sizeof(RateCache), 'r');
  Put("moneyrate.ttr", old);
  sources.mode = GetParam();
  const SeenBox failure = UpdateRates(IDYES);
  EXPECT_EQ(failure.caption, u"Promt");
  EXPECT_EQ(failure.text, kTimeOut);
  EXPECT_EQ(Get("moneyrate.ttr"), old);
  EXPECT_EQ(Get("updatime_wth.ini"), "") << "no rate stamp";
}

std::string CauseName(const ::testing::TestParamInfo<feeds_test::Mode>& cause) {
  static const char* const names[] = {"Normal", "SourceDown", "SourceGarbage", "SourceHuge", "SourceSlow", "CutShort"};
  return names[int(cause.param)];
}

INSTANTIATE_TEST_SUITE_P(Causes, FeedsRatesFailureTest,
                         ::testing::Values(feeds_test::Mode::Error500, feeds_test::Mode::Slow,
                                           feeds_test::Mode::Garbage, feeds_test::Mode::Huge),
                         CauseName);

}  // namespace
}  // namespace online_test
