// What one second of the Map page costs in the overlay: the solar arithmetic alone and
// the whole overlay drawn onto a map-sized memory bitmap.
#include <benchmark/benchmark.h>

#include "daynight/overlay.h"
#include "daynight/solar.h"
#include "platform/gdi/gdi.h"
#include "platform/system/clock.h"

namespace {

void BM_SolarPosition(benchmark::State& state) {
  double hours = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SolarDeclination(21, 6, 2007, hours));
    benchmark::DoNotOptimize(SunHourAngle(21, 6, 2007, hours));
    hours = hours < 23 ? hours + 0.001 : 0;
  }
}
BENCHMARK(BM_SolarPosition);

void BM_TerminatorLatitudes(benchmark::State& state) {
  const double declination = SolarDeclination(21, 6, 2007, 12.0);
  for (auto _ : state)
    for (int i = 0; i < 2 * 322; ++i) benchmark::DoNotOptimize(TerminatorLatitude(i - 162, declination));
}
BENCHMARK(BM_TerminatorLatitudes);

void BM_DayNightOverlay(benchmark::State& state) {
  int64_t start = 0;
  platform::clock::ParseUtc("2007-06-21T12:00:00Z", &start);
  platform::clock::StartVirtual(start);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 240, 140);
  HGDIOBJ old = SelectObject(dc, bitmap);
  PatBlt(dc, 0, 0, 240, 140, WHITENESS);
  for (auto _ : state) {
    DrawDayNightOverlay(dc);  // over the previous frame's: only black is painted, so the cost is the same
    platform::clock::Advance(1000);
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}
BENCHMARK(BM_DayNightOverlay);

}  // namespace

BENCHMARK_MAIN();
