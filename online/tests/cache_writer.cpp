// Helper for the kill test: writes one cache over and over, image A then image B, until
// it is killed. Usage: cache_writer ROOT weather|rates. Says "ready" once both images
// have been written once.
#include <cstdio>
#include <cstring>
#include <string>

#include "online/cache_file.h"
#include "online/rate_cache.h"
#include "online/weather_cache.h"
#include "platform/system/device_path.h"

namespace {

template <class Image>
void Fill(Image* image, WCHAR unit) {
  WCHAR* all = reinterpret_cast<WCHAR*>(image);
  for (size_t i = 0; i < sizeof *image / sizeof(WCHAR); ++i) all[i] = unit;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  platform::device::SetRoot(argv[1]);
  const bool weather = std::string(argv[2]) == "weather";
  static WeatherCache forecasts[2];
  static RateCache rates[2];
  for (int i = 0; i < 2; ++i) {
    Fill(&forecasts[i], WCHAR(u'A' + i));
    Fill(&rates[i], WCHAR(u'A' + i));
  }
  for (long n = 0;; ++n) {
    const int which = int(n % 2);
    const bool written = weather ? WriteWeatherCache(&forecasts[which])
                                 : ReplaceCacheFile(RATE_CACHE_PATH, &rates[which], RATE_CACHE_BYTES);
    if (!written) return 1;
    if (n == 1) {
      std::puts("ready");
      std::fflush(stdout);
    }
  }
}
