// The 34 cities that the weather endpoint knows: the service's location ids, as the
// program sends them, with the coordinates the public forecast source is asked for.
#pragma once

#include <string_view>

namespace feeds {

struct City {
  const char* locationId;  // the id in the program's city table
  const char* name;
  double latitude, longitude;
};

inline constexpr int kCityCount = 34;
extern const City cities[kCityCount];

// The city with that location id, or nullptr.
const City* FindCity(std::string_view locationId);

}  // namespace feeds
