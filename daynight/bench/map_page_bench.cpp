// What one second of the Map page costs: a whole frame (back buffer, face and map
// pictures loaded from their files, hands, overlay, copy to the window) through the
// page's own paint on the headless device, in each screen shape.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "daynight/map_page.h"
#include "platform/backends/headless/headless.h"
#include "platform/system/clock.h"
#include "platform/window/resources.h"
#include "shell/screen_layout.h"

namespace {

// The program's module, made once per process as the program's start makes it.
HINSTANCE ProgramModule() {
  static HINSTANCE module = platform::resources::CreateModule("wendaro");
  return module;
}

void Install() {
  const std::filesystem::path dir = platform::test::DeviceRoot() + "/Program Files/Tarvo/Wendaro";
  std::filesystem::create_directories(dir);
  for (const char* name : {"worldmap.bmp", "clock1_big.bmp", "clock1_small.bmp"})
    std::filesystem::copy_file(std::filesystem::path(WENDARO_INSTALL_DIR) / name, dir / name,
                               std::filesystem::copy_options::overwrite_existing);
}

// Arguments: screen width and height.
void BM_MapFrame(benchmark::State& state) {
  const int width = int(state.range(0));
  const int height = int(state.range(1));
  platform::test::StartHeadless(width, height, 96, "2007-06-21T12:00:00Z");
  Install();
  HINSTANCE module = ProgramModule();
  RegisterMapPageLayouts(module);
  const int id = TemplateForLayout(IDD_MAP_PORTRAIT, IDD_MAP_LANDSCAPE, IDD_MAP_SQUARE);
  HWND page = CreateDialogParam(module, MAKEINTRESOURCE(id), nullptr, MapPageProc, 0);
  SetWindowPos(page, HWND_TOP, 0, 26, width, height - 52, SWP_SHOWWINDOW);
  platform::test::Pump();
  for (auto _ : state) {
    InvalidateRect(page, nullptr, FALSE);
    UpdateWindow(page);
    platform::clock::Advance(1000);
  }
  DestroyWindow(page);
  platform::test::StopHeadless();
}
BENCHMARK(BM_MapFrame)->Args({240, 320})->Args({320, 240})->Args({240, 240})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
