// The Weather page in the running program, through taps and keys: an update with its
// progress, Cancel and success message, a city chosen and a forecast dialog opened while
// it runs, a turn of the screen meanwhile, the busy and settings messages, and quitting.
#include <cstring>

#include "online/tests/program_harness.h"
#include "online/weather_page.h"

namespace online_test {
namespace {

const char16_t kStampThursday[] = u"Thursday 04/05";  // the clock's day in every test

HWND Page() { return weatherPage.load(); }
bool PageInFront() { return Page() && IsWindowVisible(Page()); }
bool Idle() {
  return !weatherUpdating && Shown(Page(), IDC_UPDATE) && Shown(Page(), IDC_UPDATE_LABEL) &&
         Shown(Page(), IDC_UPDATE_STAMP) && !Shown(Page(), IDC_PROGRESS) && !Shown(Page(), IDC_CANCEL);
}
bool Updating() {
  return Shown(Page(), IDC_PROGRESS) && Shown(Page(), IDC_CANCEL) && !Shown(Page(), IDC_UPDATE) &&
         !Shown(Page(), IDC_UPDATE_LABEL) && !Shown(Page(), IDC_UPDATE_STAMP);
}
int Progress() { return int(SendDlgItemMessage(Page(), IDC_PROGRESS, PBM_GETPOS, 0, 0)); }

class WeatherPageTest : public ProgramTest {
 protected:
  // Serves the fixtures, holding the request of city `city` until released.
  void HoldCity(int city) {
    LoopbackServer* s = &server;
    server.Answer([s, city](const httplib::Request& request, httplib::Response& response) {
      if (fixtures::CityOfId(request.get_param_value("id")) == city) s->Hold();
      fixtures::AnswerBothServices(request, response);
    });
  }
  // The Weather page chosen from the Services menu, then `then`.
  void OpenWeather(Stages& stages) {
    stages.Then([] { ChooseFromServices(1); }).When(PageInFront, [] {}, "the Weather page");
  }
};

TEST_F(WeatherPageTest, AnUpdateShowsProgressThenItsSuccessWhileProgressAndCancelStillShow) {
  Stages stages;
  SeenBox success;
  bool updatingDuringBox = false, newTextsDuringBox = false;
  OpenWeather(stages);
  stages.Then([] {
        EXPECT_TRUE(Idle());
        EXPECT_EQ(TextOf(Page(), IDC_UPDATE_STAMP), u"") << "no update yet";
        Tap(GetDlgItem(Page(), IDC_UPDATE));
      })
      .Answer(IDOK, &success, [&](HWND) {
        updatingDuringBox = Updating();
        newTextsDuringBox = TextOf(Page(), IDC_CITY_A_TEXT) == fixtures::DayText(0, 0) &&
                            TextOf(Page(), IDC_UPDATE_STAMP) == kStampThursday &&
                            TextOf(Page(), IDC_CITY_A_STAMP) == kStampThursday &&
                            TextOf(Page(), IDC_CITY_B_STAMP) == kStampThursday;
        EXPECT_EQ(Progress(), 100);
        EXPECT_FALSE(updateBusy) << "cleared once the retrieval ended";
      })
      .When(Idle, [] { EXPECT_EQ(Progress(), 0); }, "the idle page")
      .Then([] { TapOk(); });
  EXPECT_EQ(RunProgram(stages), 0);
  EXPECT_EQ(success.caption, u"Prompt");
  EXPECT_EQ(success.text, u"Weather data update successfully");
  EXPECT_TRUE(updatingDuringBox) << "the message is up while the progress bar and Cancel still show";
  EXPECT_TRUE(newTextsDuringBox);
  EXPECT_EQ(server.Targets().size(), size_t(CITY_COUNT));
  EXPECT_EQ(Get("updatime_wth.ini"), "[updatetime]\ntime=Thursday 04/05\n");
  const std::string cache = Get("weather.ttr");
  ASSERT_EQ(cache.size(), size_t(WEATHER_CACHE_BYTES));
  WeatherCache stored;
  std::memcpy(&stored, cache.data(), sizeof stored);
  EXPECT_EQ(std::u16string(stored.cities[33].days[4]), fixtures::DayText(33, 4));
}

TEST_F(WeatherPageTest, CancelLeavesTextsStampAndCacheAsTheyWere) {
  const std::string old = PutOldWeather();
  Put("updatime_wth.ini", "[updatetime]\ntime=Monday 01/01\n[ComboxOne]\nIndexA=7\n[ComboxTwo]\nIndexB=24\n");
  HoldCity(10);
  std::vector<SeenBox> boxes;
  Stages stages;
  OpenWeather(stages);
  stages.Then([] {
        EXPECT_EQ(TextOf(Page(), IDC_CITY_A_TEXT), OldDay(7, 0)) << "Chicago from the stored index";
        EXPECT_EQ(TextOf(Page(), IDC_CITY_B_TEXT), OldDay(24, 0)) << "Paris";
        EXPECT_EQ(TextOf(Page(), IDC_UPDATE_STAMP), u"Monday 01/01");
        Tap(GetDlgItem(Page(), IDC_UPDATE));
      })
      .When([this] { return server.Holding(); }, [] {
        EXPECT_TRUE(Updating());
        EXPECT_EQ(Progress(), 10 * 100 / CITY_COUNT);
        Tap(GetDlgItem(Page(), IDC_CANCEL));
      }, "the eleventh city's request")
      .Then([this] {
        EXPECT_TRUE(Updating()) << "nothing changes until the worker ends";
        server.ReleaseHeld();
      })
      .AnswerUntil(Idle, IDOK, &boxes)
      .Then([] {
        EXPECT_EQ(TextOf(Page(), IDC_CITY_A_TEXT), OldDay(7, 0));
        EXPECT_EQ(TextOf(Page(), IDC_CITY_A_STAMP), u"Monday 01/01");
        EXPECT_EQ(Progress(), 0);
        EXPECT_FALSE(weatherCancel) << "cleared by the worker";
        TapOk();
      });
  EXPECT_EQ(RunProgram(stages), 0);
  EXPECT_TRUE(boxes.empty()) << "a cancelled update shows no message";
  EXPECT_EQ(server.Targets().size(), 11u) << "no request after the cancel";
  EXPECT_EQ(Get("weather.ttr"), old);
  EXPECT_EQ(Get("updatime_wth.ini"), "[updatetime]\ntime=Monday 01/01\n[ComboxOne]\nIndexA=7\n[ComboxTwo]\nIndexB=24\n");
}

TEST_F(WeatherPageTest, AFailedFirstLoadShowsItsMessageOnceAndEndsTheUpdateAsCancelled) {
  const std::string old = PutOldWeather();
  server.Answer([](const httplib::Request&, httplib::Response& response) { response.status = 500; });
  std::vector<SeenBox> boxes;
  Stages stages;
  OpenWeather(stages);
  stages.Then([] { Tap(GetDlgItem(Page(), IDC_UPDATE)); })
      .AnswerUntil(Idle, IDYES, &boxes)
      .Then([] {
        EXPECT_EQ(TextOf(Page(), IDC_CITY_A_TEXT), OldDay(0, 0));
        EXPECT_FALSE(weatherCancel);
        TapOk();
      });
  EXPECT_EQ(RunProgram(stages), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Promt");
  EXPECT_EQ(boxes[0].text, u"Time out! Update failed. Please make sure your device is connecting to the website!");
  EXPECT_EQ(server.Targets().size(), 1u);
  EXPECT_EQ(Get("weather.ttr"), old);
  EXPECT_FALSE(Exists("updatime_wth.ini"));
}

TEST_F(WeatherPageTest, ACityChosenDuringAnUpdateShowsItsCachedTextThenItsNewOne) {
  PutOldWeather();
  HoldCity(5);
  bool newParisDuringBox = false;
  Stages stages;
  OpenWeather(stages);
  stages.Then([] { Tap(GetDlgItem(Page(), IDC_UPDATE)); })
      .When([this] { return server.Holding(); }, [] { ChooseEntry(GetDlgItem(Page(), IDC_CITY_B_LIST), 24); },
            "the sixth city's request")
      .Then([this] {
        EXPECT_EQ(TextOf(Page(), IDC_CITY_B_TEXT), OldDay(24, 0)) << "Paris from the cache, at once";
        EXPECT_EQ(cityIndexB, 24);
        server.ReleaseHeld();
      })
      .Answer(IDOK, nullptr, [&](HWND) { newParisDuringBox = TextOf(Page(), IDC_CITY_B_TEXT) == fixtures::DayText(24, 0); })
      .When(Idle, [] { TapOk(); }, "the idle page");
  EXPECT_EQ(RunProgram(stages), 0);
  EXPECT_TRUE(newParisDuringBox) << "the city chosen meanwhile shows its new text";
  EXPECT_NE(Get("updatime_wth.ini").find("[ComboxTwo]\nIndexB=24\n"), std::string::npos);
}

TEST_F(WeatherPageTest, AForecastDialogShowsTheStampAndDuringAnUpdateTheTextsFromBefore) {
  PutOldWeather();
  Put("updatime_wth.ini", "[updatetime]\ntime=Monday 01/01\n[ComboxOne]\nIndexA=12\n");
  HoldCity(2);
  std::vector<std::u16string> shown;
  Stages stages;
  OpenWeather(stages);
  stages.Then([] { Tap(GetDlgItem(Page(), IDC_UPDATE)); })
      .When([this] { return server.Holding(); }, [] { Tap(GetDlgItem(Page(), IDC_CITY_A_MORE)); }, "the third city")
      .When([] { return FindDialog(ForecastDialogProc) != nullptr; }, [&] {
        HWND dialog = FindDialog(ForecastDialogProc);
        for (int id : {IDC_DAY1_LABEL, IDC_DAY2_LABEL, IDC_DAY1_TEXT, IDC_DAY2_TEXT, IDC_DAY3_TEXT, IDC_DAY4_TEXT,
                       IDC_DAY5_TEXT})
          shown.push_back(TextOf(dialog, id));
        Tap(GetDlgItem(dialog, IDOK));  // "Close"
      }, "the forecast dialog")
      .When([] { return FindDialog(ForecastDialogProc) == nullptr; }, [this] { server.ReleaseHeld(); })
      .Answer(IDOK)
      .When(Idle, [] { TapOk(); }, "the idle page");
  EXPECT_EQ(RunProgram(stages), 0);
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"Monday 01/01", u"The second day", OldDay(12, 0), OldDay(12, 1),
                                                OldDay(12, 2), OldDay(12, 3), OldDay(12, 4)}));
}

TEST_F(WeatherPageTest, SquareForecastDialogsHaveNoCloseButtonAndDoneClosesThem) {
  platform::test::StopHeadless();
  platform::test::StartHeadless(240, 240, 96, "2007-04-05T14:05:09Z");
  root = platform::test::DeviceRoot();
  program = root + "/Program Files/Tarvo/Wendaro/";
  std::filesystem::create_directories(program);
  Put("updatime_wth.ini", "[updatetime]\ntime=Thursday 04/05\n[ComboxTwo]\nIndexB=3\n");
  PutOldWeather();
  HWND closeButton = reinterpret_cast<HWND>(1);
  std::u16string label, fifth;
  Stages stages;
  OpenWeather(stages);
  stages.Then([] { Tap(GetDlgItem(Page(), IDC_CITY_B_MORE)); })
      .When([] { return FindDialog(ForecastDialogProc) != nullptr; }, [&] {
        HWND dialog = FindDialog(ForecastDialogProc);
        closeButton = GetDlgItem(dialog, IDOK);
        label = TextOf(dialog, IDC_DAY1_LABEL);
        fifth = TextOf(dialog, IDC_DAY5_TEXT);
        Push(platform::headless::RotateStep());
        Push(platform::headless::RotateStep());  // square again, by way of another shape
      }, "the forecast dialog")
      .Then([&] {
        EXPECT_EQ(GetDlgItem(FindDialog(ForecastDialogProc), IDOK), nullptr) << "no Close button gained by turning";
        TapOk();
      })
      .When([] { return FindDialog(ForecastDialogProc) == nullptr; }, [] { TapOk(); }, "the dialog's end");
  EXPECT_EQ(RunProgram(stages), 0);
  EXPECT_EQ(closeButton, nullptr);
  EXPECT_EQ(label, kStampThursday);
  EXPECT_EQ(fifth, OldDay(3, 4));
}

TEST_F(WeatherPageTest, TurningTheScreenDuringAnUpdateKeepsTheUpdatingControlsInTheNewLayout) {
  HoldCity(8);
  Stages stages;
  OpenWeather(stages);
  stages.Then([] { Tap(GetDlgItem(Page(), IDC_UPDATE)); })
      .When([this] { return server.Holding(); }, [] { Push(platform::headless::RotateStep()); }, "the ninth city")
      .When([] { return ScreenWidth() == 320 && PageInFront(); }, [this] {
        EXPECT_TRUE(Updating());
        EXPECT_EQ(Placed(Page(), IDC_PROGRESS), FromTemplate(Page(), 5, 77, 111, 12)) << "the landscape template";
        EXPECT_EQ(Placed(Page(), IDC_CANCEL), FromTemplate(Page(), 123, 77, 46, 12));
        EXPECT_EQ(Placed(Page(), IDC_CITY_B_TEXT), FromTemplate(Page(), 57, 55, 125, 18));
        server.ReleaseHeld();
      }, "the turned screen")
      .Answer(IDOK)
      .When(Idle, [] {
        EXPECT_EQ(Placed(Page(), IDC_UPDATE), FromTemplate(Page(), 125, 77, 44, 12));
        TapOk();
      }, "the idle page");
  EXPECT_EQ(RunProgram(stages), 0);
  EXPECT_EQ(server.Targets().size(), size_t(CITY_COUNT));
}

TEST_F(WeatherPageTest, MissingSettingsAreNamedAndNothingIsRequested) {
  struct Case { const char* what; std::function<void()> spoil; const char16_t* names; } cases[] = {
      {"no host", [this] { fixtures::WriteServices(root, "", "tarvo", server.Host()); }, u"WeatherServiceHost"},
      {"no account", [this] { fixtures::WriteServices(root, server.Host(), "", server.Host()); }, u"WeatherClientName"},
      {"no password", [this] {
         unsetenv("WENDARO_WEATHER_PASSWORD");
         setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
       }, u"WENDARO_WEATHER_PASSWORD"},
  };
  for (const Case& c : cases) {
    c.spoil();
    SeenBox seen;
    bool idleAfter = false;
    Stages stages;
    OpenWeather(stages);
    stages.Then([] { Tap(GetDlgItem(Page(), IDC_UPDATE)); })
        .Answer(IDOK, &seen)
        .Then([&] {
          idleAfter = Idle() && !updateBusy;
          TapOk();
        });
    EXPECT_EQ(RunProgram(stages), 0) << c.what;
    EXPECT_EQ(seen.caption, u"Prompt") << c.what;
    EXPECT_NE(seen.text.find(c.names), std::u16string::npos) << c.what << ": " << Narrow(seen.text);
    EXPECT_EQ(seen.text.find(u"s3cretPw"), std::u16string::npos);
    EXPECT_TRUE(idleAfter) << c.what;
    EXPECT_TRUE(server.Targets().empty()) << c.what;
    EXPECT_EQ(Get("weather.ttr"), "") << c.what << ": the cache stays as it was";
    EXPECT_FALSE(Exists("updatime_wth.ini")) << c.what;
    setenv("WENDARO_WEATHER_PASSWORD", "s3cretPw", 1);
    fixtures::WriteServices(root, server.Host(), "tarvo", server.Host());
  }
}

TEST_F(WeatherPageTest, QuittingDuringAnUpdateStopsTheWorkerAndEndsWithZero) {
  const std::string old = PutOldWeather();
  HoldCity(4);
  Stages stages;
  OpenWeather(stages);
  stages.Then([] { Tap(GetDlgItem(Page(), IDC_UPDATE)); })
      .When([this] { return server.Holding(); }, [] { TapOk(); }, "the fifth city");
  EXPECT_EQ(RunProgram(stages), 0);
  EXPECT_FALSE(weatherUpdating) << "the worker ended before the program did";
  EXPECT_EQ(server.Targets().size(), 5u) << "no city after the quit";
  EXPECT_EQ(Get("weather.ttr"), old);
  EXPECT_FALSE(Exists("weather.ttr.new"));
}

}  // namespace
}  // namespace online_test
