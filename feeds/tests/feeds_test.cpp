// The bridge against a stand-in for the public sources on 127.0.0.1: the documents it makes,
// the account check, the cache, and every way a source can fail.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "feeds/config.h"
#include "feeds/rates.h"
#include "feeds/tests/feeds_fixtures.h"

namespace {

namespace fs = std::filesystem;
using feeds_test::Bridge;
using feeds_test::Mode;
using feeds_test::Sources;

const std::string kBangkok =
    "/xml?id=75672&client=wendaro&client_password=s3cret%26%25&product=expanded_forecast&metric=true&language=english";

TEST(FeedsWeather, ForecastsStandWhereTheProgramReadsThem) {
  Sources sources;
  Bridge bridge(sources);
  auto answer = bridge.Get(kBangkok);
  ASSERT_TRUE(answer);
  ASSERT_EQ(answer->status, 200) << answer->body;
  EXPECT_EQ(sources.lastLatitude, "13.7563");
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(answer->body.c_str(), pugi::parse_default | pugi::parse_ws_pcdata));
  const pugi::xml_node report = document.document_element();
  EXPECT_STREQ(report.name(), "report");
  // One location under the root and nothing else, forecasts without children or text between.
  ASSERT_EQ(std::distance(report.begin(), report.end()), 1);
  const pugi::xml_node location = report.first_child();
  EXPECT_STREQ(location.name(), "location");
  struct Day {
    const char* date;
    const char* high;  // attribute 6
    const char* low;   // attribute 7
    const char* sky;   // attribute 9
  };
  const Day days[] = {{"2026-12-24", "32", "23", "Sunny"},        {"2026-12-25", "30", "23", "Partly Cloudy"},
                      {"2026-12-26", "30", "22", "Cloudy"},       {"2026-12-27", "28", "22", "Light Rain"},
                      {"2026-12-28", "27", "21", "Thunderstorms"}, {"2026-12-29", "0", "-13", "Fog"},
                      {"2026-12-30", "30", "22", "Unknown"}};
  int i = 0;
  for (pugi::xml_node forecast : location.children()) {
    ASSERT_LT(i, 7);
    EXPECT_STREQ(forecast.name(), "forecast");
    EXPECT_FALSE(forecast.first_child()) << "day " << i;
    std::vector<pugi::xml_attribute> attributes(forecast.attributes_begin(), forecast.attributes_end());
    ASSERT_GE(attributes.size(), 10u);
    EXPECT_STREQ(forecast.attribute("date").value(), days[i].date);
    EXPECT_STREQ(attributes[6].value(), days[i].high) << "day " << i;
    EXPECT_STREQ(attributes[7].value(), days[i].low) << "day " << i;
    EXPECT_STREQ(attributes[9].value(), days[i].sky) << "day " << i;
    ++i;
  }
  EXPECT_EQ(i, 7);
}

TEST(FeedsWeather, RefusesAWrongAccountAndUnknownCities) {
  Sources sources;
  Bridge bridge(sources);
  const struct {
    const char* query;
    int status;
  } cases[] = {
      {"/xml?id=75672&client=wendaro&client_password=s3cret", 403},
      {"/xml?id=75672&client=wendaro&client_password=s3cret%26%25x", 403},
      {"/xml?id=75672&client=other&client_password=s3cret%26%25", 403},
      {"/xml?id=75672&client=wendaro", 403},
      {"/xml?id=99999&client=wendaro&client_password=s3cret%26%25", 404},
      {"/xml", 403},
  };
  for (const auto& c : cases) {
    auto answer = bridge.Get(c.query);
    ASSERT_TRUE(answer) << c.query;
    EXPECT_EQ(answer->status, c.status) << c.query;
    EXPECT_EQ(answer->body.find("s3cret"), std::string::npos) << c.query;
  }
  EXPECT_EQ(sources.forecastRequests, 0) << "nothing is asked of the source for a refused request";
}

TEST(FeedsRates, CrossTheEuroRatesForEachBase) {
  Sources sources;
  Bridge bridge(sources);
  const struct {
    const char* base;
    const char* firstTitle;
    const char* someTitle;
  } cases[] = {
      {"USD", "1 USD = 0.9234 EUR", "1 USD = 158.0794 JPY"},
      {"EUR", "1 EUR = 1.0830 USD", "1 EUR = 17563.1200 IDR"},
      {"CNY", "1 CNY = 0.1270 EUR", "1 CNY = 0.1376 USD"},
      {"JPY", "1 JPY = 0.005841 EUR", "1 JPY = 0.006326 USD"},
      {"INR", "1 INR = 0.01086 EUR", "1 INR = 1.8587 JPY"},
  };
  for (const auto& c : cases) {
    auto answer = bridge.Get(std::string("/RSS/") + c.base + ".xml");
    ASSERT_TRUE(answer) << c.base;
    ASSERT_EQ(answer->status, 200) << c.base;
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(answer->body.c_str())) << c.base;
    const pugi::xml_node channel = document.child("rss").child("channel");
    std::vector<std::string> names, titles;
    for (pugi::xml_node child : channel.children()) names.push_back(child.name());
    ASSERT_EQ(names.size(), 7u + 30u) << c.base;
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i] == "item", i >= 7) << c.base << " child " << i;
    for (pugi::xml_node item : channel.children("item")) titles.push_back(item.child_value("title"));
    for (const std::string& title : titles) EXPECT_LE(title.size(), feeds::kMaxTitleChars) << title;
    EXPECT_EQ(titles.front(), c.firstTitle) << c.base;
    EXPECT_NE(std::find(titles.begin(), titles.end(), c.someTitle), titles.end()) << c.base << ": " << c.someTitle;
  }
  EXPECT_EQ(sources.rateRequests, 1) << "one answer of the source serves all five feeds";
  auto unknown = bridge.Get("/RSS/GBP.xml");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);
}

TEST(FeedsRates, TitlesKeepFourSignificantDigitsWithinTheirRoom) {
  const struct {
    double rate;
    const char* title;
  } cases[] = {
      {0.92336, "1 USD = 0.9234 EUR"},   {0.0058411, "1 USD = 0.005841 EUR"},
      {0.0000569, "1 USD = 0.00005690 EUR"}, {17563.12, "1 USD = 17563.1200 EUR"},
      {1e-12, "1 USD = 0.0000000000 EUR"}, {123456789012.5, "1 USD = 123456789012.5000 EUR"},
  };
  for (const auto& c : cases) EXPECT_EQ(feeds::RateTitle("USD", "EUR", c.rate), c.title) << c.rate;
  EXPECT_LE(feeds::RateTitle("USD", "EUR", 1e30).size(), feeds::kMaxTitleChars);
}

TEST(FeedsSources, FailuresBecomeHttpErrorsAndAreNotKept) {
  const struct {
    Mode mode;
    int status;
  } cases[] = {{Mode::Error500, 502}, {Mode::Garbage, 502}, {Mode::Huge, 502},
               {Mode::CutShort, 502}, {Mode::Slow, 504}};
  for (const auto& c : cases) {
    Sources sources;
    Bridge bridge(sources);
    sources.mode = c.mode;
    for (const std::string& path : {kBangkok, std::string("/RSS/USD.xml")}) {
      auto answer = bridge.Get(path);
      ASSERT_TRUE(answer) << path;
      EXPECT_EQ(answer->status, c.status) << "mode " << int(c.mode) << " " << path;
    }
    // Once the source is well again, the next request gets a document.
    sources.mode = Mode::Normal;
    auto answer = bridge.Get(kBangkok);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200) << "mode " << int(c.mode);
  }
  feeds::FeedsConfig config;
  std::string body;
  EXPECT_NE(feeds::FetchUpstream("http://127.0.0.1:1/x", config.bounds, &body), feeds::UpstreamResult::Ok);
  EXPECT_NE(feeds::FetchUpstream("file:///etc/passwd", config.bounds, &body), feeds::UpstreamResult::Ok);
  EXPECT_TRUE(body.empty());
}

TEST(FeedsSources, AnswersAreKeptForTheCacheTime) {
  for (int cacheSeconds : {600, 0}) {
    Sources sources;
    Bridge bridge(sources, cacheSeconds);
    for (int i = 0; i < 3; ++i) {
      auto answer = bridge.Get(kBangkok);
      ASSERT_TRUE(answer);
      EXPECT_EQ(answer->status, 200);
    }
    EXPECT_EQ(sources.forecastRequests, cacheSeconds ? 1 : 3) << "cache " << cacheSeconds << " s";
  }
}

// The weather password comes from the environment or from a file only its owner can read.
TEST(FeedsPassword, ComesFromTheEnvironmentOrAnOwnerOnlyFile) {
  const fs::path home = fs::temp_directory_path() / ("feeds-config-" + std::to_string(getpid()));
  fs::remove_all(home);
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  unsetenv("WENDARO_WEATHER_PASSWORD");
  std::string password, error, path;
  EXPECT_FALSE(feeds::ReadWeatherPassword(&password, &error));
  EXPECT_NE(error.find("WENDARO_WEATHER_PASSWORD"), std::string::npos) << error;

  ASSERT_TRUE(feeds::EnsureWeatherPassword(&path, &error)) << error;
  EXPECT_EQ(path, (home / "config/tarvo-wendaro/weather-password").string());
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(feeds::ReadWeatherPassword(&password, &error)) << error;
  EXPECT_EQ(password.size(), 8u);
  const std::string made = password;
  ASSERT_TRUE(feeds::EnsureWeatherPassword(&path, &error));
  ASSERT_TRUE(feeds::ReadWeatherPassword(&password, &error));
  EXPECT_EQ(password, made) << "an existing password is kept";

  chmod(path.c_str(), 0644);
  EXPECT_FALSE(feeds::ReadWeatherPassword(&password, &error));
  EXPECT_NE(error.find("chmod 600"), std::string::npos) << error;
  EXPECT_EQ(error.find(made), std::string::npos) << "the secret is not in the message";

  setenv("WENDARO_WEATHER_PASSWORD", "from-env", 1);
  ASSERT_TRUE(feeds::ReadWeatherPassword(&password, &error));
  EXPECT_EQ(password, "from-env");
  unsetenv("WENDARO_WEATHER_PASSWORD");
  fs::remove_all(home);
}

}  // namespace

namespace {

// Starts the real wendaro-feeds with `listener` passed as a service manager passes it
// (descriptor 3, LISTEN_PID and LISTEN_FDS), the password in its environment and the rate
// source given; returns its pid. The child only does what is safe after a fork in a
// process with threads: everything it needs is made beforehand.
pid_t StartActivated(int listener, const std::string& ratesSource) {
  char listenPid[32] = "LISTEN_PID=";
  char listenFds[] = "LISTEN_FDS=1";
  char password[] = "WENDARO_WEATHER_PASSWORD=pw";
  char* environment[] = {listenPid, listenFds, password, nullptr};
  const std::string program = WENDARO_FEEDS_PROGRAM;
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--rates-source"),
                  const_cast<char*>(ratesSource.c_str()), nullptr};
  const pid_t child = fork();
  if (child == 0) {
    char digits[16];
    int n = 0;
    for (pid_t pid = getpid(); pid > 0; pid /= 10) digits[n++] = char('0' + pid % 10);
    char* at = listenPid + 11;
    while (n > 0) *at++ = digits[--n];
    *at = '\0';
    dup2(listener, 3);
    execve(argv[0], argv, environment);
    _exit(127);
  }
  return child;
}

int Listener(in_addr_t address) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(address);
  EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  EXPECT_EQ(listen(fd, 8), 0);
  return fd;
}

int PortOf(int fd) {
  sockaddr_in at{};
  socklen_t size = sizeof at;
  getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size);
  return ntohs(at.sin_port);
}

}  // namespace

// Socket activation: the bridge serves on the loopback socket it is handed, and refuses
// one that listens on every address.
TEST(FeedsActivation, ServesOnAPassedLoopbackSocketAndRefusesAnyOther) {
  Sources sources;
  const int loopback = Listener(INADDR_LOOPBACK);
  const pid_t bridge = StartActivated(loopback, sources.Url() + "/rates.xml");
  httplib::Client client("127.0.0.1", PortOf(loopback));
  client.set_read_timeout(10, 0);
  auto answer = client.Get("/RSS/EUR.xml");  // the socket queues the request until it serves
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  kill(bridge, SIGTERM);
  int status = 0;
  waitpid(bridge, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a terminate ends it cleanly";
  close(loopback);

  const int everywhere = Listener(INADDR_ANY);
  const pid_t refused = StartActivated(everywhere, sources.Url() + "/rates.xml");
  waitpid(refused, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "a socket on every address is refused";
  close(everywhere);
}
