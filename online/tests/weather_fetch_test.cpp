// FetchForecasts against a real HTTP server on 127.0.0.1: the exact requests, progress,
// partial and long documents, cancel during a load, a failed first load, every kind of
// server fault within its bound, and missing settings.
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "online/tests/online_harness.h"
#include "online/weather_fetch.h"

namespace online_test {
namespace {

const char16_t kTimeOut[] = u"Time out! Update failed. Please make sure your device is connecting to the website!";

std::vector<int> progressSeen;  // WM_WEATHER_PROGRESS values, in order

LRESULT PageStandInProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_WEATHER_PROGRESS) progressSeen.push_back(int(wp));
  return DefWindowProc(w, m, wp, lp);
}

class FetchForecastsTest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = PageStandInProc;
    wc.lpszClassName = u"WeatherPageStandIn";
    RegisterClass(&wc);
    page = CreateWindow(u"WeatherPageStandIn", u"page", WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr, nullptr, nullptr);
    progressSeen.clear();
    weatherCancel = false;
    for (int r = 0; r < CITY_RECORDS; ++r)
      for (int d = 0; d < FORECAST_DAYS; ++d) std::memcpy(image.cities[r].days[d], u"old", sizeof u"old");
  }
  void TearDown() override {
    weatherCancel = false;
    OnlineTest::TearDown();
  }

  // Runs FetchForecasts on a thread of its own, as the worker does, answering message
  // boxes with Yes as they come (the answer is not used); returns its result.
  int Fetch(std::vector<SeenBox>* boxes = nullptr) {
    std::atomic<bool> done{false};
    std::atomic<int> result{-1};
    std::thread worker([&] {
      result = FetchForecasts(&image, page);
      done = true;
    });
    Stages stages;
    stages.AnswerUntil([&] { return done.load(); }, IDYES, boxes);
    stages.Run();
    worker.join();
    return result;
  }

  void SetUpSettings() {
    fixtures::WriteServices(root, server.Host(), "tarvo", server.Host());
    setenv("WENDARO_WEATHER_PASSWORD", "s3cretPw", 1);
  }

  std::u16string Day(int city, int day) const { return image.cities[city].days[day]; }

  HWND page = nullptr;
  WeatherCache image{};
};

TEST_F(FetchForecastsTest, RequestsEveryCityInTableOrderAndReportsProgress) {
  std::vector<SeenBox> boxes;
  EXPECT_EQ(Fetch(&boxes), 1);
  EXPECT_TRUE(boxes.empty());
  const std::vector<std::string> targets = server.Targets();
  ASSERT_EQ(targets.size(), size_t(CITY_COUNT));
  for (int c = 0; c < CITY_COUNT; ++c) EXPECT_EQ(targets[c], fixtures::ForecastTarget(c)) << c;
  ASSERT_EQ(progressSeen.size(), size_t(CITY_COUNT));
  EXPECT_EQ(progressSeen[0], 2);
  EXPECT_EQ(progressSeen[16], 50);
  EXPECT_EQ(progressSeen[32], 97);
  EXPECT_EQ(progressSeen[33], 100);
  EXPECT_EQ(weatherProgress, 100);
  for (int c = 0; c < CITY_COUNT; ++c)
    for (int d = 0; d < FORECAST_DAYS; ++d) EXPECT_EQ(Day(c, d), fixtures::DayText(c, d)) << c << "/" << d;
  EXPECT_EQ(Day(34, 0), u"old") << "record 34 is never filled";
  EXPECT_FALSE(weatherCancel);
}

TEST_F(FetchForecastsTest, EncodesEveryQueryValueAndSendsPlainOnesAsTheyStand) {
  fixtures::WriteServices(root, server.Host(), "Tarvo & Co #1", server.Host());
  setenv("WENDARO_WEATHER_PASSWORD", "p&w d#%+", 1);
  EXPECT_EQ(Fetch(), 1);
  ASSERT_FALSE(server.Targets().empty());
  EXPECT_EQ(server.Targets()[0], "/xml?id=75672&client=Tarvo%20%26%20Co%20%231&client_password=p%26w%20d%23%25%2B"
                                 "&product=expanded_forecast&metric=true&language=english");
}

TEST_F(FetchForecastsTest, ShortDocumentsKeepTheLaterDaysAndLongOnesGiveTheFirstFive) {
  server.Answer([](const httplib::Request& request, httplib::Response& response) {
    const int city = fixtures::CityOfId(request.get_param_value("id"));
    const int days = city == 2 ? 3 : city == 3 ? 7 : 5;
    response.set_content(fixtures::ForecastDocument("c", fixtures::DaysOf(city, days)), "text/xml");
  });
  EXPECT_EQ(Fetch(), 1);
  for (int d = 0; d < 3; ++d) EXPECT_EQ(Day(2, d), fixtures::DayText(2, d));
  EXPECT_EQ(Day(2, 3), u"old");
  EXPECT_EQ(Day(2, 4), u"old");
  for (int d = 0; d < 5; ++d) EXPECT_EQ(Day(3, d), fixtures::DayText(3, d));
}

TEST_F(FetchForecastsTest, ACancelDuringALoadStillReducesThatCityAndRequestsNoOther) {
  server.Answer([](const httplib::Request& request, httplib::Response& response) {
    if (fixtures::CityOfId(request.get_param_value("id")) == 10) weatherCancel = true;  // pressed meanwhile
    fixtures::AnswerBothServices(request, response);
  });
  EXPECT_EQ(Fetch(), 1);
  EXPECT_TRUE(weatherCancel) << "left for the worker to clear";
  EXPECT_EQ(server.Targets().size(), 11u);
  EXPECT_EQ(Day(10, 0), fixtures::DayText(10, 0)) << "the eleventh city is still reduced";
  EXPECT_EQ(Day(11, 0), u"old");
  EXPECT_EQ(progressSeen.back(), 11 * 100 / CITY_COUNT);
}

TEST_F(FetchForecastsTest, ACancelBeforeTheStartRequestsNothing) {
  weatherCancel = true;
  EXPECT_EQ(Fetch(), 1);
  EXPECT_TRUE(server.Targets().empty());
}

// Each fault fails the first load within its bound: the time-out message once, no
// further request, the image as it was.
TEST_F(FetchForecastsTest, EveryServerFaultStopsTheUpdateAtTheFirstCity) {
  LoopbackServer* s = &server;
  struct Case {
    const char* what;
    LoopbackServer::Handler answer;
  };
  const Case cases[] = {
      {"a hung server", [s](auto&, auto& r) { s->Hold(); r.set_content("<a/>", "text/xml"); }},
      {"status 500", [](auto&, auto& r) { r.status = 500; }},
      {"garbage", [](auto&, auto& r) { r.set_content("\x89PNG garbage <<<", "text/xml"); }},
      {"50 MB", [](auto&, auto& r) {
         r.set_chunked_content_provider("text/xml", [](size_t offset, httplib::DataSink& sink) {
           if (offset >= (50u << 20)) { sink.done(); return true; }
           const std::string block(65536, ' ');
           return sink.write(block.data(), block.size());
         });
       }},
      {"100 000 nested elements", [](auto&, auto& r) {
         std::string text;
         for (int i = 0; i < 100000; ++i) text += "<a>";
         for (int i = 0; i < 100000; ++i) text += "</a>";
         r.set_content(text, "text/xml");
       }},
      {"a connection closed mid-body", [](auto&, auto& r) {
         const std::string document = fixtures::ForecastDocument("c", fixtures::DaysOf(0));
         r.set_content_provider(document.size() * 2, "text/xml", [document](size_t offset, size_t, httplib::DataSink& sink) {
           if (offset > 0) return false;
           return sink.write(document.data(), document.size());
         });
       }},
  };
  for (const Case& c : cases) {
    server.ReleaseHeld();
    server.ClearTargets();
    server.Answer(c.answer);
    weatherCancel = false;
    const WeatherCache before = image;
    std::vector<SeenBox> boxes;
    EXPECT_EQ(Fetch(&boxes), 1) << c.what;
    ASSERT_EQ(boxes.size(), 1u) << c.what;
    EXPECT_EQ(boxes[0].caption, u"Promt") << c.what;
    EXPECT_EQ(boxes[0].text, kTimeOut) << c.what;
    EXPECT_EQ(server.Targets().size(), 1u) << c.what << ": nothing is requested after the failed load";
    EXPECT_TRUE(weatherCancel) << c.what;
    EXPECT_EQ(std::memcmp(&before, &image, sizeof image), 0) << c.what;
  }
}

TEST_F(FetchForecastsTest, WithoutItsSettingsNothingIsRequested) {
  struct Case { const char* what; std::function<void()> spoil; } cases[] = {
      {"no host", [this] { fixtures::WriteServices(root, "", "tarvo", server.Host()); }},
      {"no account", [this] { fixtures::WriteServices(root, server.Host(), "", server.Host()); }},
      {"no password", [] { unsetenv("WENDARO_WEATHER_PASSWORD"); setenv("XDG_CONFIG_HOME", "/nonexistent", 1); }},
      {"a host with a path", [this] { fixtures::WriteServices(root, server.Host() + "/evil?x=", "t", server.Host()); }},
  };
  for (const Case& c : cases) {
    SetUpSettings();
    c.spoil();
    EXPECT_EQ(Fetch(), 0) << c.what;
    EXPECT_TRUE(server.Targets().empty()) << c.what;
  }
}

}  // namespace
}  // namespace online_test
