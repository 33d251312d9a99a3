// What one Clocks-page frame costs in the window system: the frame painted onto a
// window's device context of the headless back end, alone and through a real WM_PAINT.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/clock_frame.h"
#include "platform/backends/headless/headless.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"

namespace {

LRESULT FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) return 1;
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    PaintClockFrame(window, dc, 240, 320);
    EndPaint(window, &ps);
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

// A headless screen with the installed face pictures and one full-screen window.
class Screen {
 public:
  Screen() {
    platform::test::StartHeadless();
    const std::filesystem::path program =
        std::filesystem::path(platform::test::DeviceRoot()) / "Program Files" / "Tarvo" / "Wendaro";
    std::filesystem::create_directories(program);
    for (const char* name : {"clock1_big.bmp", "clock1_small.bmp"})
      std::filesystem::copy_file(std::filesystem::path(WENDARO_INSTALL_DIR) / name, program / name);
    WNDCLASS frameClass{};
    frameClass.lpfnWndProc = FrameProc;
    frameClass.lpszClassName = u"BenchFrame";
    RegisterClass(&frameClass);
    window = CreateWindow(u"BenchFrame", u"Frame", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr,
                          nullptr, nullptr);
    platform::test::Pump();
  }
  ~Screen() { platform::test::StopHeadless(); }
  HWND window;
};

void BM_ClockFrame(benchmark::State& state) {
  Screen screen;
  for (auto _ : state) {
    HDC dc = GetDC(screen.window);
    PaintClockFrame(screen.window, dc, 240, 320);
    ReleaseDC(screen.window, dc);
  }
}
BENCHMARK(BM_ClockFrame)->Unit(benchmark::kMicrosecond);

// The tick as the page runs it: invalidate, then the loop's WM_PAINT and the present.
void BM_ClockFrameThroughPaint(benchmark::State& state) {
  Screen screen;
  for (auto _ : state) {
    InvalidateRect(screen.window, nullptr, FALSE);
    platform::test::Pump();
  }
}
BENCHMARK(BM_ClockFrameThroughPaint)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
