// What a clock frame costs: the back buffer's create-and-free cycle and the hands.
#include <benchmark/benchmark.h>

#include "platform/gdi/gdi.h"
#include "timezones/clock_face.h"

namespace {

void BM_BackBufferCycle(benchmark::State& state) {
  HDC window = CreateCompatibleDC(nullptr);
  for (auto _ : state) {
    CreateBackBuffer(window, 240, 320);
    FreeBackBuffer();
  }
  DeleteDC(window);
}
BENCHMARK(BM_BackBufferCycle);

void BM_ThreeClocksOfHands(benchmark::State& state) {
  HDC window = CreateCompatibleDC(nullptr);
  HDC dc = CreateBackBuffer(window, 240, 320);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SYSTEMTIME t{};
  t.wHour = 10;
  t.wMinute = 10;
  for (auto _ : state) {
    t.wSecond = static_cast<WORD>((t.wSecond + 1) % 60);
    DrawBigClockHands(dc, &t, 65, 64);
    DrawSmallClockHands(dc, &t, 29, 151);
    DrawSmallClockHands(dc, &t, 142, 151);
  }
  FreeBackBuffer();
  DeleteDC(window);
}
BENCHMARK(BM_ThreeClocksOfHands);

}  // namespace

BENCHMARK_MAIN();
