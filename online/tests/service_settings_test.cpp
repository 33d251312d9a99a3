// The services' settings: hosts with ports and schemes, what is refused and how the user
// is told, the password's two sources, and the percent-encoding of query values.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "online/service_settings.h"
#include "platform/system/tests/temp_root.h"

namespace {

namespace fs = std::filesystem;

std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

class ServiceSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root.Host("Program Files/Tarvo/Wendaro"));
    fs::create_directories(root.Host("config/tarvo-wendaro"));
    setenv("XDG_CONFIG_HOME", root.Host("config").c_str(), 1);
    unsetenv("WENDARO_WEATHER_PASSWORD");
  }
  void Services(const std::string& text) const { root.Put("Program Files/Tarvo/Wendaro/services.ini", "[Services]\n" + text); }
  void PasswordFile(const std::string& text, mode_t mode) const {
    const std::string path = root.Host("config/tarvo-wendaro/weather-password");
    std::ofstream(path) << text;
    chmod(path.c_str(), mode);
  }
  int Read(WeatherSettings* settings, std::string* problem) const {
    WCHAR text[SETTINGS_PROBLEM_UNITS];
    const int result = ReadWeatherSettings(settings, text);
    *problem = Narrow(text);
    return result;
  }
  TempDeviceRoot root;
};

TEST_F(ServiceSettings, ReadsTheHostsAccountAndPassword) {
  Services("WeatherServiceHost=weather.invalid:8080  \nWeatherClientName=Tarvo & Co\nRateServiceHost=https://rates.invalid\n");
  PasswordFile("s3cretPw\n", 0600);
  WeatherSettings settings;
  std::string problem;
  ASSERT_EQ(Read(&settings, &problem), SETTINGS_READY) << problem;
  EXPECT_STREQ(settings.host, "weather.invalid:8080") << "trailing blanks of a host are dropped";
  EXPECT_STREQ(settings.client, "Tarvo & Co");
  EXPECT_STREQ(settings.password, "s3cretPw");
  ForgetWeatherSettings(&settings);
  EXPECT_STREQ(settings.password, "");
  char host[SETTING_BYTES];
  WCHAR text[SETTINGS_PROBLEM_UNITS];
  ASSERT_EQ(ReadRateSettings(host, text), SETTINGS_READY);
  EXPECT_STREQ(host, "https://rates.invalid");
  setenv("WENDARO_WEATHER_PASSWORD", "from the environment", 1);
  ASSERT_EQ(Read(&settings, &problem), SETTINGS_READY);
  EXPECT_STREQ(settings.password, "from the environment") << "the variable comes first";
}

TEST_F(ServiceSettings, SaysWhichSettingIsMissingAndWhereItIsSet) {
  const std::string file = root.Host("config/tarvo-wendaro/weather-password");
  struct Case { const char* what; std::string services; const char* password; mode_t mode; std::string says; } cases[] = {
      {"no file", "", nullptr, 0, "WeatherServiceHost is not set. Set it in section [Services] of "
                                  "\\Program Files\\Tarvo\\Wendaro\\services.ini."},
      {"empty host", "WeatherServiceHost=\nWeatherClientName=t\n", "pw", 0600, "WeatherServiceHost is not set."},
      {"a path in the host", "WeatherServiceHost=h/x?y=\nWeatherClientName=t\n", "pw", 0600,
       "WeatherServiceHost in section [Services] of \\Program Files\\Tarvo\\Wendaro\\services.ini is not a host name."},
      {"another scheme", "WeatherServiceHost=ftp://h\nWeatherClientName=t\n", "pw", 0600, "is not a host name"},
      {"no account", "WeatherServiceHost=h\n", "pw", 0600, "WeatherClientName is not set."},
      {"no password", "WeatherServiceHost=h\nWeatherClientName=t\n", nullptr, 0,
       "The weather password is not set. Set the environment variable WENDARO_WEATHER_PASSWORD, or put it in the file " +
           file + ", readable by you alone."},
      {"a password others can read", "WeatherServiceHost=h\nWeatherClientName=t\n", "pw", 0644,
       "The weather password is not used: the file " + file + " can be read by others than you."},
  };
  for (const Case& c : cases) {
    fs::remove(root.Host("Program Files/Tarvo/Wendaro/services.ini"));
    fs::remove(file);
    if (!c.services.empty()) Services(c.services);
    if (c.password) PasswordFile(c.password, c.mode);
    WeatherSettings settings;
    std::string problem;
    EXPECT_EQ(Read(&settings, &problem), SETTINGS_MISSING) << c.what;
    EXPECT_NE(problem.find(c.says), std::string::npos) << c.what << ": " << problem;
    EXPECT_EQ(problem.find("pw\n"), std::string::npos);
    EXPECT_STREQ(settings.password, "") << c.what;
  }
}

TEST(ServiceUrl, PlainHttpUnlessTheHostNamesHttps) {
  struct Case { const char* host; const char16_t* base; } cases[] = {
      {"weather.invalid", u"http://weather.invalid"},
      {"127.0.0.1:8080", u"http://127.0.0.1:8080"},
      {"https://weather.invalid", u"https://weather.invalid"},
      {"http://[::1]:81", u"http://[::1]:81"},
  };
  for (const Case& c : cases) {
    WCHAR base[SERVICE_BASE_UNITS];
    ASSERT_TRUE(ServiceBase(c.host, base, SERVICE_BASE_UNITS));
    EXPECT_EQ(std::u16string(base), c.base) << c.host;
  }
  WCHAR small[10];
  EXPECT_FALSE(ServiceBase("weather.invalid", small, 10)) << "a base that does not fit";
}

TEST(ServiceUrl, QueryValuesAreEncodedByteForByteExceptTheUnreserved) {
  struct Case { const char* value; const char16_t* encoded; } cases[] = {
      {"expanded_forecast", u"expanded_forecast"}, {"75672", u"75672"}, {"a-b.c_d~e", u"a-b.c_d~e"},
      {"a&b", u"a%26b"}, {"#1 %", u"%231%20%25"}, {"p+w=/?", u"p%2Bw%3D%2F%3F"}, {"caf\xE9", u"caf%E9"},
  };
  for (const Case& c : cases) {
    WCHAR out[64] = u"x=";
    ASSERT_TRUE(AppendQueryValue(c.value, out, 64));
    EXPECT_EQ(std::u16string(out), u"x=" + std::u16string(c.encoded)) << c.value;
  }
  WCHAR full[8] = u"x=";
  EXPECT_FALSE(AppendQueryValue("&&&", full, 8));
  EXPECT_EQ(std::u16string(full), u"x=") << "a value that does not fit is left out whole";
}

}  // namespace
