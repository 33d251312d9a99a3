// The location ids of the program's weather city table and where those cities lie.
#include "feeds/cities.h"

namespace feeds {

const City cities[kCityCount] = {
    {"75672", "Bangkok", 13.7563, 100.5018},      {"61456", "Barcelona", 41.3874, 2.1686},
    {"54835", "Beijing", 39.9042, 116.4074},      {"58439", "Berlin", 52.5200, 13.4050},
    {"60413", "Birmingham", 52.4862, -1.8904},    {"57693", "Bogota", 4.7110, -74.0721},
    {"19327", "Boston", 42.3601, -71.0589},       {"14745", "Chicago", 41.8781, -87.6298},
    {"12421", "Denver", 39.7392, -104.9903},      {"66185", "Dublin", 53.3498, -6.2603},
    {"58886", "Hamburg", 53.5511, 9.9937},        {"62073", "Helsinki", 60.1699, 24.9384},
    {"63494", "Hong Kong", 22.3193, 114.1694},    {"23032", "Las Vegas", 36.1699, -115.1398},
    {"73420", "Lisbon", 38.7223, -9.1393},        {"60876", "London", 51.5074, -0.1278},
    {"11920", "Los Angeles", 34.0522, -118.2437}, {"61692", "Madrid", 40.4168, -3.7038},
    {"62707", "Marseille", 43.2965, 5.3698},      {"13275", "Miami", 25.7617, -80.1918},
    {"66959", "Milan", 45.4642, 9.1900},          {"74456", "Moscow", 55.7558, 37.6173},
    {"59336", "Munich", 48.1351, 11.5820},        {"24384", "New York", 40.7128, -74.0060},
    {"62827", "Paris", 48.8566, 2.3522},          {"50493", "Perth", -31.9505, 115.8605},
    {"12156", "San Francisco", 37.7749, -122.4194}, {"75281", "Singapore", 1.3521, 103.8198},
    {"75570", "Stockholm", 59.3293, 18.0686},     {"50526", "Sydney", -33.8688, 151.2093},
    {"69159", "Tokyo", 35.6762, 139.6503},        {"54356", "Toronto", 43.6532, -79.3832},
    {"12844", "Washington", 38.9072, -77.0369},   {"71492", "Wellington", -41.2865, 174.7762},
};

const City* FindCity(std::string_view locationId) {
  for (const City& city : cities)
    if (locationId == city.locationId) return &city;
  return nullptr;
}

}  // namespace feeds
