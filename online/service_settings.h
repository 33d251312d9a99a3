// The two web services' settings: the hosts and the weather account from services.ini,
// the weather password from the user's secrets, the percent-encoding of query values and
// the base of a service URL. A setting that is missing or unusable is reported as a text
// for the user that names it and says where it is set.
#pragma once

#include "platform/base/types.h"

#define SERVICES_PATH u"\\Program Files\\Tarvo\\Wendaro\\services.ini"
#define SERVICES_SECTION "Services"
#define WEATHER_PASSWORD_VARIABLE "WENDARO_WEATHER_PASSWORD"
#define WEATHER_PASSWORD_FILE "weather-password"

#define SETTING_BYTES 151          // a setting's value: any value of a profile line
#define PASSWORD_BYTES 65          // the weather password and its terminator
#define SERVICE_BASE_UNITS 170     // "http://", a host, and a path after it
#define SETTINGS_PROBLEM_UNITS 400 // a message naming a setting and where it is set

// Results of the settings reads.
#define SETTINGS_READY 0           // every setting is there and usable
#define SETTINGS_MISSING -1        // a setting is missing, empty or unusable: see the problem text

struct WeatherSettings {
  char host[SETTING_BYTES];        // WeatherServiceHost
  char client[SETTING_BYTES];      // WeatherClientName
  char password[PASSWORD_BYTES];   // WeatherClientPassword; wiped by ForgetWeatherSettings
};

// Reads the weather service's host, account name and password. On SETTINGS_MISSING,
// `problem` (SETTINGS_PROBLEM_UNITS) says which setting and where it is set; it never
// holds the password. Call ForgetWeatherSettings when done, on every result.
int ReadWeatherSettings(WeatherSettings* settings, WCHAR* problem);
void ForgetWeatherSettings(WeatherSettings* settings);

// Reads RateServiceHost into `host` (SETTING_BYTES), as ReadWeatherSettings does.
int ReadRateSettings(char* host, WCHAR* problem);

// The start of a service URL: "http://" and the host, or the host as it stands when it
// begins with "http://" or "https://". False when the result does not fit `size` units.
bool ServiceBase(const char* host, WCHAR* base, int size);

// Appends `value` to `out` (`size` units, NUL-terminated) with every byte other than
// A-Z, a-z, 0-9, "-", ".", "_" and "~" written as %XX; false (out cut back to what it
// held) when it does not fit.
bool AppendQueryValue(const char* value, WCHAR* out, int size);

// Appends the text `text` to `out` as AppendQueryValue does, but unchanged.
bool AppendText(const WCHAR* text, WCHAR* out, int size);
