// What the bridge is set up with: its port, the account it accepts, its sources and bounds.
#pragma once

#include <string>

#include "feeds/upstream.h"

namespace feeds {

inline constexpr int kDefaultPort = 47800;

struct FeedsConfig {
  int port = kDefaultPort;                 // on 127.0.0.1 only; 0 picks a free one
  std::string client = "wendaro";          // the account name the weather endpoint accepts
  std::string password;                    // and its password (never logged)
  std::string weatherSource = "https://api.open-meteo.com";
  std::string ratesSource = "https://www.ecb.europa.eu/stats/eurofxref/eurofxref-daily.xml";
  int cacheSeconds = 600;                  // how long a source's answer is reused
  UpstreamBounds bounds;
};

// The weather password, from the same place the program takes it: the environment
// variable WENDARO_WEATHER_PASSWORD, else $XDG_CONFIG_HOME/tarvo-wendaro/weather-password
// (~/.config by default), which only its owner may read. False, with a reason, otherwise.
bool ReadWeatherPassword(std::string* password, std::string* error);

// Writes a new random 8-character password to that file (mode 0600) unless the
// environment or the file already gives one. `path` names the file.
bool EnsureWeatherPassword(std::string* path, std::string* error);

}  // namespace feeds
